// The program's command ids in one place: the catalogue of work areas and the application's own
// commands, and those of each work area (the folder window, its account view, the price list, the
// maintenance). Each window keeps what a command does and when it may run in its own command table,
// keyed by these ids; the descriptors (DescrittoriComandi) give their texts, keys and icons. The numbers
// are the ones the menus, bars and messages of the suite have always used, so several areas share some
// (24337 prints in every area that prints).
#pragma once

namespace clinora::shell::id {

// The catalogue (accelerator table 100) and the application's commands.
inline constexpr int CartelleCliniche = 201, Agenda = 202, Riepiloghi = 203, Statistiche = 204,
                     ElencoPrestazioni = 205, Manutenzione = 206, Catalogo = 207, Fornitori = 208,
                     AgendaMedico = 209;
inline constexpr int NuovoArchivio = 24331, ApriArchivio = 24332, ChiudiArchivio = 24339,
                     ImpostaFileStandard = 24333, Intestazione = 24336, NomiOperatori = 24343,
                     Tipologie = 314, ContiCostoRicavo = 315, CasseBanche = 316, ConvertiFileEuro = 11845,
                     SfondiWeb = 11846, ImpostaStampante = 24338, Stampa = 24337, Anteprima = 24340,
                     MultiutenzaSistema = 24342, Informazioni = 24389, Esci = 24310, SfondiZone = 18975;

// The patient folder window. Some numbers are the catalogue's seen from the folder (201 closes the
// folder for the desktop, 202 opens the book, 206 the price list); 24333 and 24342 print and preview
// the folder there.
namespace cartella {
inline constexpr int ChiudiPaziente = 1, NuovaPrestazione = 101, Aggiungi = 102, Modifica = 103,
                     Elimina = 104, Fatto = 105, Contabilita = 106, Preventivo = 107, Anagrafica = 108,
                     CartelleStoriche = 109, DentiMancanti = 110, Immagini = 117, InserisciData = 112,
                     ZoomCartella = 113, CopiaSposta = 114, Anamnesi = 115, AttivaPrezzi = 118, Opzioni = 120,
                     ZoomTutte = 122, Cronologico = 123, Elenchi = 124, Ricetta = 127, Lettera = 128,
                     Cornici = 189, AzzeraPrezzi = 187, Catalogo = 201, Agenda = 202, ListinoCatalogo = 206,
                     RicercaAppuntamenti = 275, EliminaTutto = 694, RicercaPaziente = 4111,
                     NuovoPaziente = 4112, EliminaPaziente = 4113, InRichiamo = 4114, SalvaPaziente = 4115,
                     AttivaTimer = 4116, Documenti = 11842, Sostituisci = 11843, InserisciTesto = 11844,
                     SmsPaziente = 18873, ConvertiEuro = 18874, SmsTutti = 18875, RicercaCodice = 18876,
                     StampaFrame = 24333, AnteprimaFrame = 24342, Stampa = 24337, Anteprima = 24340;
// The editing buttons of the notes pane.
inline constexpr int AnnullaNote = 690, TagliaNote = 691, CopiaNote = 692, IncollaNote = 693;
} // namespace cartella

// The account view that stands in for the folder window.
namespace conto {
inline constexpr int NuovoPagamento = 401, NuovaFattura = 402, Cancella = 403, Modifica = 404,
                     NuovaScadenza = 405, TornaClinica = 406, Password = 407, CancellaTutto = 408,
                     CalcolaCompetenze = 409, NuovaCompetenza = 410, DataCompetenze = 411, Stampa = 24337,
                     Anteprima = 24340;
} // namespace conto

// The price list.
namespace listino {
inline constexpr int Nuovo = 301, Apri = 302, ImpostaDefault = 303, SalvaCome = 304, StatoFile = 305,
                     Taglia = 306, Copia = 307, Incolla = 308, Cancella = 309, NuovaPrestazione = 310,
                     Modifica = 311, VariaPrezzo = 312, AggiungiAllegato = 313, ConvertiEuro = 315,
                     Salva = 4115, Stampa = 24337, Anteprima = 24340;
} // namespace listino

// The maintenance work area (its library answers them by these numbers).
namespace manutenzione {
inline constexpr int Rinomina = 701, Ristruttura = 702, Cancella = 703, Copia = 704, Centralizza = 705;
} // namespace manutenzione

} // namespace clinora::shell::id
