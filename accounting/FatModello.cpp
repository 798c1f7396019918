// The invoice model: construction and set-up from the movement and the settings, the numbering, and the
// composed and printed lines.
#include "accounting/FatModello.h"

#include "accounting/FatPagine.h"
#include "accounting/Intestazioni.h"
#include "accounting/RigaDocumento.h"
#include "core/AnStruct.h"
#include "core/CodiciRec.h"
#include "core/Globali.h"
#include "core/NumerazioneFatture.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "dbkit/Money.h"
#include "platform/path/Path.h"
#include "platform/profile/IniDocument.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace clinora::accounting {

namespace {

using dbkit::atolE;
using dbkit::isEuro;
using dbkit::ltoaE;
using dbkit::Punteggia;

// The stored form of a currency: "E" or "" (lire).
std::string normalizzaValuta(std::string_view valuta)
{
    // Text that isEuro does not accept ends as "", so the "L" read from the settings becomes ""
    // here; the constructor turns "" back into "L" for Pg1.Valuta.
    return isEuro(valuta) ? "E" : "";
}

// Why `nome` cannot name the progressive's section or key, or nothing. A "]" would end a section name
// early, "=" would split a key, and a leading ";" or "[" would make the line a comment or a section.
std::optional<std::string> problemaNome(std::string_view nome, bool sezione)
{
    const bool vietato = nome.find(']') != std::string_view::npos ||
                         nome.find('=') != std::string_view::npos ||
                         (!nome.empty() && (nome.front() == ';' || nome.front() == '['));
    // checkSection and checkKey give back an error value, so the negation means they have no
    // objection. A name has to pass both the character test above and the settings library's own
    // check.
    if (!vietato &&
        !(sezione ? profile::IniDocument::checkSection(nome) : profile::IniDocument::checkKey(nome)))
        return std::nullopt;
    return std::string(sezione ? "L'intestazione fiscale \"" : "La descrizione \"") + std::string(nome) +
           "\" non può essere usata per la numerazione dei documenti: non deve essere vuota, contenere \"]\" "
           "o \"=\" né iniziare con \";\" o \"[\".";
}

// The header is tested first, so when both names are bad the user is told about the header only.
std::optional<std::string> problemaNomi(std::string_view intestazione, std::string_view descrizione)
{
    if (auto p = problemaNome(intestazione, true)) return p;
    return problemaNome(descrizione, false);
}

// The lines of a text, at CR LF or LF.
std::vector<std::string> righeDi(std::string_view testo)
{
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    // The "<=" lets an empty text give one empty line, and a text ending in a line break give a
    // last empty one: "a\r\n" has size 3, the second turn starts at 3 and adds "".
    while (inizio <= testo.size()) {
        std::size_t fine = testo.find('\n', inizio);
        std::string_view riga = testo.substr(inizio, fine == std::string_view::npos ? fine : fine - inizio);
        if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
        righe.emplace_back(riga);
        if (fine == std::string_view::npos) break;
        inizio = fine + 1;
    }
    return righe;
}

// The reverse of righeDi: the separator goes between lines, with none after the last, so splitting
// the result again gives the same number of lines for a non-empty list.
std::string unisci(const std::vector<std::string>& righe)
{
    std::string testo;
    for (std::size_t i = 0; i < righe.size(); ++i) {
        if (i) testo += "\r\n";
        testo += righe[i];
    }
    return testo;
}

} // namespace

core::TPrezziStruct PrezziCartella()
{
    // Returned by value: the dialog may change the currency of its copy while the folder's own
    // summary keeps its figures.
    return core::_PrezziStruct ? *core::_PrezziStruct : core::TPrezziStruct(0, 0);
}

// The pages receive a reference to a model still being built: the body below has not run, and
// abilitati_ and visibili_ are declared after the pages and do not exist yet. A page's constructor
// may therefore keep the reference but must not call Abilita or Mostra.
TFatModello::TFatModello(core::DatabaseContab* db, core::TContabRec& rec, bool nuovo, double fatturato,
                         const Prestazioni* prestazioni, std::vector<std::string> codiciTipi,
                         std::vector<std::string> descrizioniTipi, core::TContabRecAn intestatario)
    : Db(db), Rec(rec), Nuovo(nuovo), FatturatoCartella(fatturato), Cartella(prestazioni),
      CodiciTipi(std::move(codiciTipi)), DescrizioniTipi(std::move(descrizioniTipi)), Fatturato(fatturato),
      PrezziCopia(PrezziCartella()), pg1_(std::make_unique<TFat_Pg1>(*this)),
      pg2_(std::make_unique<TFat_Pg2>(*this)), pg3_(std::make_unique<TFat_Pg3>(*this))
{
    using namespace fattura;
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    const std::string memorizzato = ini ? ini->GetFileIni(dbkit::e_sec_type::Fatture) : std::string();
    // Without a settings object the path stays empty, and the numbering methods test for that
    // before they open the file.
    if (ini) fileFatture_ = path::toNative(memorizzato);
    profile::IniFile file(fileFatture_);

    RiempiIntestazioni(Intestazioni);

    std::vector<std::string> descrizioni =
        ini ? dbkit::numberedList(memorizzato, kSezioneDescrizioni) : std::vector<std::string>{};
    if (descrizioni.empty()) {
        descrizioni = {kFattura, kNotaCredito};
        if (ini) {
            (void)file.writeString(kSezioneDescrizioni, "0",
                                   kFattura); // a read-only file keeps the defaults in use
            (void)file.writeString(kSezioneDescrizioni, "1", kNotaCredito);
        }
    }
    for (const std::string& d : descrizioni)
        Pg1.Descrizioni.AddString(d);
    // The description is the key under which the last number is kept, so one must be selected
    // before AggiornaIntestazione proposes a number further down.
    Pg1.Descrizioni.Select(0);
    Pg2.SufPredef = core::TagliaCaratteri(file.readString(kSezione, "SufPredef"), kSuffisso);

    Pg2.ValutaClinica = file.readInt(kSezione, "Valuta clinica", 1) != 0;
    Valuta = normalizzaValuta(Rec.Valuta);

    if (!Nuovo) {
        // A modification keeps its stored number; atol reads the leading digits and gives 0 when
        // there are none.
        NumeroProposto = std::atol(Rec.Numero.c_str());
        Pg1.Suffisso = Rec.Suffisso;
    } else {
        Pg2.UltimaValuta = file.readString(kSezione, "Ultima Valuta", "L");
        // With the clinic's currency in use, a new invoice keeps the currency the caller left in
        // Rec; otherwise it takes the last one used.
        if (!Pg2.ValutaClinica) {
            Valuta = normalizzaValuta(Pg2.UltimaValuta);
            // A fresh copy holds the folder's currency, which ConvertiPrezzo needs as its source
            // after PrezziCopia has been changed. Summary and invoiced total are converted
            // together because they are later subtracted from each other.
            const core::TPrezziStruct cartella = PrezziCartella();
            if (isEuro(Valuta) != isEuro(cartella.Valuta)) {
                PrezziCopia.CambiaValuta(Valuta);
                dbkit::ConvertiPrezzo(Fatturato, Valuta, cartella.Valuta);
            }
        }
        // Valuta was read from Rec before this call and is written back after it; reading
        // Rec.Valuta any later would lose the caller's choice.
        Rec.Pulisci();
        Rec.Valuta = Valuta;
        Rec.Data = dbkit::TData::today().text();
        Rec.Tipo = core::DatabaseContab::Fattura;
        Pg1.RegIncasso = file.readInt(kSezione, "Registra incasso", 1) != 0;
        Pg1.IncassoOperatore = file.readInt(kSezioneQuote, "Fattura", 0) != 0;
        // These defaults stay for the places a short setting does not reach: "0 1" sets the first
        // two and leaves the others at 1. Text that is not a number stores 0 in its place and ends
        // the reading, so "1 x" gives 1 0 1 1.
        int opzioni[4] = {0, 1, 1, 1};
        std::istringstream in(file.readString(kSezione, "Impostazioni Testo", "0 1 1 1"));
        for (int& o : opzioni)
            if (!(in >> o)) break;
        Pg3.StampaAllegati = opzioni[0] != 0;
        Pg3.StampaPrezzi = opzioni[1] != 0;
        Pg3.EscludiZero = opzioni[2] != 0;
        Pg1.Automatica = opzioni[3] != 0;
        Pg1.Manuale = !Pg1.Automatica;
        Pg1.Suffisso = Pg2.SufPredef;
        AggiornaIntestazione();
    }

    // Both branches meet here. For a new invoice Rec already carries today's date and the number
    // proposed by AggiornaIntestazione, so the page shows what would be stored.
    Pg1.Data = Rec.Data;
    Pg1.Numero = Rec.Numero;
    const double importo = atolE(Rec.Importo);
    const double bollo = atolE(Rec.ImportoTasse);
    Pg1.Importo = ltoaE(importo, Valuta);
    Pg1.Bollo = ltoaE(bollo, Valuta);
    Pg1.RA = ltoaE(Rec.ImportoIva, Valuta);
    Pg1.Iva = ltoaE(Rec.ImportoRA, Valuta);
    // The parts are simply added, so a withholding lowers the total only through its own minus
    // sign.
    Pg1.Totale = ltoaE(importo + Rec.ImportoIva + Rec.ImportoRA + bollo, Valuta);
    Pg1.Valuta = Valuta.empty() ? "L" : Valuta;
    Pg1.ConIva = Rec.ConIva != 0;
    Pg1.ConRA = Rec.ConRA != 0;
    Pg1.Incassata = Rec.Pagato != 0;
    if (!Rec.DescrMov.empty()) {
        // The default selection is dropped first, so that a description missing from the list can
        // be told from a match on the first entry. Without an exact match the recorded text is
        // kept as typed text; with duplicates the last one is selected.
        Pg1.Descrizioni.Select(-1);
        for (int i = 0; i < Pg1.Descrizioni.GetCount(); ++i)
            if (Pg1.Descrizioni.Strings[static_cast<std::size_t>(i)] == Rec.DescrMov)
                Pg1.Descrizioni.Select(i);
        if (Pg1.Descrizioni.Selection < 0) Pg1.Descrizioni.SelectionText = Rec.DescrMov;
    }
    Intestatario = std::move(intestatario);
}

// Defined here because the header only forward-declares the page types, and unique_ptr needs them
// complete to delete them.
TFatModello::~TFatModello() = default;

// Works in steps that build on each other: the settings fill the page records, a modification then
// reads its row, the pages are set up on those values, and only then is the text of a new invoice
// composed.
void TFatModello::SetupWindow()
{
    using namespace fattura;
    profile::IniFile file(fileFatture_);
    Pg2.Bollo = file.readString(kSezione, "Bollo", "2500");
    // The keys are looked up in the file with exactly this spelling; a changed key would no longer
    // find the saved value and would fall back to the default.
    Pg2.ImportoMinimo = file.readString(kSezione, "Importo minino", "150000");
    Pg2.BolloE = file.readString(kSezione, "BolloE", "1,29");
    Pg2.ImportoMinimoE = file.readString(kSezione, "Importo mininoE", "77,47");
    Pg2.Copie = file.readString(kSezione, "Copie", "2");
    Pg2.RA = file.readString(kSezione, "RA", "20");
    Pg2.IVA = file.readString(kSezione, "IVA", "20");
    Pg2.Decreto = file.readString(kSezione, "Decreto");
    Pg2.Note = file.readString(kSezione, "Note");
    Pg2.FineCura = file.readInt(kSezione, "Fine cura", 0) != 0;
    Pg3.TipoStampa = file.readInt(kSezione, "Tipo Stampa", 1);
    Pg3.MostraSconto = file.readInt(kSezione, "Mostra Sconto", 0) != 0;
    Pg3.Suffisso = file.readString(kSezione, "Suffisso");
    Pg3.StampaEuro = file.readInt(kSezione, "Stampa Euro", 1) != 0;
    Pg3.CodiceOperatore = file.readInt(kSezione, "Codice Operatore", 0) != 0;

    const dbkit::CFileIni* ini = dbkit::cFileIni();
    std::vector<std::string> dizioni =
        ini ? dbkit::numberedList(ini->GetFileIni(dbkit::e_sec_type::Fatture), kSezioneAcconto)
            : std::vector<std::string>{};
    // The section is removed before entry "0" is written, so that nothing left in it stands beside
    // the default wording.
    if (dizioni.empty()) {
        dizioni = {kAccontoPredefinito};
        if (ini) {
            (void)file.removeSection(kSezioneAcconto); // the default stays in use when the file is read-only
            (void)file.writeString(kSezioneAcconto, "0", kAccontoPredefinito);
        }
    }
    Pg1.DizioniAcconto.Clear();
    for (const std::string& d : dizioni)
        Pg1.DizioniAcconto.AddString(d);
    Pg1.DizioniAcconto.Select(0);

    if (!Nuovo) {
        // The row is read before the threshold test below, which uses its amounts. Without a bound
        // cursor Rec stays as the caller passed it and Testo is not loaded here.
        if (Db && Db->CursoreLegato()) Db->Leggi(&Rec, &Testo);
        const std::string& soglia = isEuro(Valuta) ? Pg2.ImportoMinimoE : Pg2.ImportoMinimo;
        // The exclusion is not stored, so it is inferred: no duty on an amount above the threshold
        // means it was left out on purpose. In euro with 77,47, an amount of 100 without duty
        // gives true; 50 gives false, as does exactly 77,47, because the comparison is strict.
        Pg2.EscludiBollo = atolE(Rec.ImportoTasse) == 0 && atolE(soglia) < atolE(Rec.Importo);
        if (!Rec.Intestazione.empty())
            for (int i = 0; i < Intestazioni.GetCount(); ++i)
                if (text::equalsNoCase(Intestazioni.Strings[static_cast<std::size_t>(i)], Rec.Intestazione))
                    Intestazioni.Select(i);
        // For a modification this only shows the header and loads the letterhead; the number
        // stays. A new invoice has already been through it in the constructor.
        AggiornaIntestazione();
    } else {
        // While part of the final price has not matured, a new invoice starts as a deposit: 1000
        // against 400 leaves 600, so Acconto. With nothing left it starts as a balance.
        Pg1.Acconto = PrezziCopia.PrezzoFinale() - PrezziCopia.CureMaturate() > 0;
        Pg1.Saldo = !Pg1.Acconto;
        Pg1.UltimePrest = false;
        Pg1.Importo = ltoaE(pg1_->ImportoSaldo(), Valuta);
    }
    pg1_->SetupWindow();
    pg3_->SetupWindow();
    // A modification is left out here so that its stored text is not replaced by an automatic one.
    if (Nuovo) pg1_->Ricomponi();
}

// ---- Numbering ----

std::string TFatModello::Intestazione() const
{
    const int i = Intestazioni.GetSelIndex();
    return i < 0 ? std::string()
                 : core::TagliaCaratteri(Intestazioni.Strings[static_cast<std::size_t>(i)],
                                         fattura::kNomeProgressivo);
}

std::string TFatModello::Descrizione() const
{
    // Taken from the text rather than from the list index, so a description typed by hand gets its
    // own sequence.
    return core::TagliaCaratteri(Pg1.Descrizioni.SelectionText, fattura::kNomeProgressivo);
}

long TFatModello::Progressivo() const
{
    const std::string intestazione = Intestazione(), descrizione = Descrizione();
    // No file, unusable names, a missing key and a value without digits all end as 0, which makes
    // 1 the first number proposed unless the ledger stands higher.
    if (fileFatture_.empty() || problemaNomi(intestazione, descrizione)) return 0;
    return std::atol(profile::IniFile(fileFatture_).readString(intestazione, descrizione, "0").c_str());
}

core::TContabRec TFatModello::Sequenza() const
{
    core::TContabRec s;
    const int i = Intestazioni.GetSelIndex();
    // These lengths are those of the ledger row and differ from the 19 characters of the settings
    // names, so the two must not be swapped. "Nota di credito" has exactly 15 characters and fits
    // whole.
    if (i >= 0) s.Intestazione = core::TagliaCaratteri(Intestazioni.Strings[static_cast<std::size_t>(i)], 20);
    s.DescrMov = core::TagliaCaratteri(Pg1.Descrizioni.SelectionText, 15);
    s.Data = Pg1.Data;
    s.Numero = Pg1.Numero;
    // A new invoice has no row yet and passes 0; a modification passes its own row, so the check
    // can tell it from other invoices with the same number.
    s.Auto = Nuovo ? 0 : Rec.Auto;
    return s;
}

long TFatModello::UltimoNelLibro() const
{
    // The zeros stand for no particular number and no row: only the highest number of the sequence
    // is wanted here.
    const core::TContabRec s = Sequenza();
    core::NumeriNelLibro n;
    if (!Db || !core::LeggiNumeri(*Db, s.Intestazione, s.DescrMov, core::AnnoFattura(s.Data), 0, 0, n))
        return 0; // a ledger that cannot be read is told; the settings file alone proposes
    return n.ultimo;
}

void TFatModello::correggiProgressivo(long libro)
{
    const std::string intestazione = Intestazione(), descrizione = Descrizione();
    if (fileFatture_.empty() || problemaNomi(intestazione, descrizione)) return;
    // Behind the ledger: an invoice was stored and its workstation stopped before it wrote the number.
    (void)profile::IniFile(fileFatture_).update([&](profile::IniDocument& doc) -> profile::Error {
        // The value is compared again inside the update instead of relying on the earlier
        // Progressivo, since another workstation may have raised it in between. With 42 in the
        // ledger, 40 becomes 42 and 45 is left alone.
        if (std::atol(doc.get(intestazione, descrizione).value_or("0").c_str()) >= libro) return std::nullopt;
        return doc.set(intestazione, descrizione, std::to_string(libro));
    }); // a file that cannot be written leaves the proposal to the ledger
}

void TFatModello::AggiornaIntestazione()
{
    IntestazioneCorrente = Intestazione();
    if (core::_intestazione)
        (void)core::_intestazione->Leggi(IntestazioneCorrente); // a bad name is told there
    if (!Nuovo) return;
    // The description is part of the sequence's name, so an empty one is replaced by the first of
    // the list before any number is looked up.
    if (Pg1.Descrizioni.Selection < 0 && Pg1.Descrizioni.SelectionText.empty()) Pg1.Descrizioni.Select(0);
    const long progressivo = Progressivo(), libro = UltimoNelLibro();
    if (libro > progressivo) correggiProgressivo(libro);
    // One past the higher of the two sources: file 40 and ledger 42 raise the file to 42 and
    // propose 43; with nothing in either, 1 is proposed. NumeroProposto also serves later to
    // recognise a number the user changed.
    NumeroProposto = std::max(progressivo, libro) + 1;
    Rec.Numero = std::to_string(NumeroProposto);
    Pg1.Numero = Rec.Numero;
}

bool TFatModello::NomiValidi() const
{
    if (auto problema = problemaNomi(Intestazione(), Descrizione())) {
        ui::messageBox(*problema, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, Finestra);
        return false;
    }
    return true;
}

bool TFatModello::VerificaNumero()
{
    if (!Nuovo) return true;
    if (!NomiValidi()) return false;
    bool errore = false;
    const std::optional<std::string> occupato = NumeroOccupato(Sequenza(), errore);
    if (occupato) ui::messageBox(*occupato, "Attenzione", ui::Icon::Warning, ui::Buttons::Ok, Finestra);
    return !occupato; // a ledger that cannot be read now is read again by the store, in its transaction
}

std::optional<std::string> TFatModello::NumeroOccupato(const core::TContabRec& rec, bool& errore)
{
    errore = false;
    const long numero = core::NumeroFattura(rec.Numero);
    const int anno = core::AnnoFattura(rec.Data);
    core::NumeriNelLibro libro;
    // Without a ledger `libro` keeps its initial values, and for a new invoice the settings file
    // alone decides.
    if (Db && !core::LeggiNumeri(*Db, rec.Intestazione, rec.DescrMov, anno, numero, rec.Auto, libro)) {
        errore = true;
        return std::nullopt;
    }
    const std::string usato = "Il numero " + rec.Numero + " è già stato usato nel " + std::to_string(anno);
    // A modification stops here: it answers only to the ledger and gets no new proposal.
    if (!Nuovo) return libro.usato ? std::optional<std::string>(usato + ".") : std::nullopt;
    // The settings file counts the documents of every archive; the ledger those of this one, and also
    // those whose workstation stopped before it wrote the number.
    const long ultimo = std::max(Progressivo(), libro.ultimo);
    // Numbers from the proposal up to the present last one were taken since the dialog proposed.
    // With 41 proposed and the last now 43, 41 to 43 are refused and 44 is offered; 44 itself
    // passes, and so does 30 unless the ledger has it.
    const bool altraPostazione = numero >= NumeroProposto && numero <= ultimo;
    if (!libro.usato && !altraPostazione) return std::nullopt;
    NumeroProposto = ultimo + 1;
    Pg1.Numero = std::to_string(NumeroProposto);
    Rec.Numero = Pg1.Numero;
    return (libro.usato && !altraPostazione
                ? usato
                : "Il numero " + rec.Numero + " è già stato usato da un'altra postazione") +
           ".\n\nViene proposto il numero " + Pg1.Numero + ".";
}

bool TFatModello::SalvaProgressivo()
{
    if (!Nuovo || fileFatture_.empty()) return false;
    const long numero = std::atol(Pg1.Numero.c_str());
    const bool proposto = numero == NumeroProposto;
    // After a No nothing is written, so the file goes on from its previous number, although the
    // invoice itself is already saved.
    if (!proposto &&
        ui::messageBox(
            "La numerazione delle fatture è stata alterata\n\nSalvare il numero introdotto come nuovo "
            "progressivo",
            "Attenzione", ui::Icon::Question, ui::Buttons::YesNo, Finestra) != ui::Answer::Yes)
        return false;
    const std::string intestazione = Intestazione(), descrizione = Descrizione();
    if (!NomiValidi()) return false;
    profile::IniFile file(fileFatture_);
    const bool scritto = file.update([&](profile::IniDocument& doc) -> profile::Error {
        // A proposed number never lowers a sequence that another workstation moved on meanwhile.
        const long ora = std::atol(doc.get(intestazione, descrizione).value_or("0").c_str());
        // Only an unchanged proposal is held back: with 41 proposed and 43 in the file, 43 stays.
        // A number the user confirmed is written even when it is lower.
        if (proposto && ora > numero) return std::nullopt;
        return doc.set(intestazione, descrizione, Pg1.Numero);
    });
    if (!scritto) {
        ui::messageBox("Impossibile salvare il progressivo delle fatture:\n" + file.error(), "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, Finestra);
        return false;
    }
    (void)file.flush(); // writes are on disk already
    return true;
}

// ---- Text ----

std::vector<core::TContabRec> TFatModello::movimenti() const
{
    std::vector<core::TContabRec> tutti;
    if (!Db || !Db->CursoreLegato() || !Db->Cerca()) return tutti;
    core::TContabRec m;
    // The loop ends when IsCliente has no further movement to give. Movements of other kinds are
    // included, so callers pick out the invoices themselves.
    while (Db->IsCliente(&m))
        tutti.push_back(m);
    return tutti;
}

void TFatModello::ComponiTesto()
{
    // In manual mode the text belongs to the user and is left untouched.
    if (!Pg1.Automatica) return;
    RigheCorpo.clear();
    bool soloFatte = true;
    const core::TPrezziStruct& p = PrezziCopia;
    double stima = p.CureFatte, maturato = p.CureMaturate();
    // The constructor converts PrezziCopia only for a new invoice, so when a modification is
    // recomposed the summary can still be in the other currency. The local figures are converted
    // and the summary is left as it is.
    if (isEuro(p.Valuta) != isEuro(Valuta)) {
        dbkit::ConvertiPrezzo(stima, Valuta, p.Valuta);
        dbkit::ConvertiPrezzo(maturato, Valuta, p.Valuta);
    }
    std::optional<std::string> ultimaFattura;

    if (Pg1.UltimePrest) {
        // Dates are compared as TData, not as text. The latest earlier invoice becomes the limit
        // passed to the list; without one the limit stays unset.
        std::optional<dbkit::TData> ultima;
        for (const core::TContabRec& m : movimenti())
            if (m.Tipo == core::DatabaseContab::Fattura) {
                const dbkit::TData d = dbkit::TData::fromText(m.Data);
                if (!ultima || *ultima < d) {
                    ultima = d;
                    ultimaFattura = m.Data;
                }
            }
    } else if (!Pg1.Acconto && p.Clin_Scad == 0 && p.PrezzoFinale() - p.CureMaturate() > 0) {
        TSceltaFatDial scelta;
        scelta.Finestra = Finestra;
        if (ui::dialogs().run(scelta) && scelta.FatturaTutto) {
            soloFatte = false;
            // Billing the whole chart asks for what is still to be invoiced: a final price of 1000
            // with 300 invoiced gives 700. Pg1.Importo is set before CalcolaImporti runs, and the
            // base amount further down is read from it again.
            Pg1.Importo = ltoaE(p.PrezzoFinale() - Fatturato, Valuta);
            double a = 0, b = 0, r = 0, v = 0;
            pg1_->CalcolaImporti(a, b, r, v, true);
            // From here the discount line compares the full estimate with the final price instead
            // of the figures for the treatments done.
            stima = p.Preventivo;
            maturato = p.PrezzoFinale();
        }
    }

    OpzioniElenco opzioni;
    opzioni.Valuta = Valuta;
    opzioni.StampaAllegati = Pg3.StampaAllegati;
    opzioni.EscludiZero = Pg3.EscludiZero;
    opzioni.StampaPrezzi = Pg3.StampaPrezzi;
    opzioni.SoloFatte = soloFatte;
    opzioni.DataLimite = ultimaFattura;
    opzioni.ConOperatore = Pg3.CodiceOperatore;
    // An empty chart that outlives the call, so the reference below has something to bind to when
    // the model was given none.
    static const Prestazioni nessuna;
    const Prestazioni& cartella = Cartella ? *Cartella : nessuna;
    switch (Pg3.TipoStampa) {
    case 0:
        ElencoPerTipologia(RigheCorpo, cartella, CodiciTipi, DescrizioniTipi, opzioni);
        break;
    case 2:
        ElencoRaggruppato(RigheCorpo, cartella, opzioni);
        break;
    // Detailed listing is type 1 and also the answer to a number the settings should not hold.
    default:
        ElencoDettagliato(RigheCorpo, cartella, opzioni);
        break;
    }

    // The discount is the gap between the two figures, printed negative: 500 against 450 gives
    // -50. It needs a discount in the summary, and either prices or the discount itself set to be
    // shown.
    if (p.Clin_Scad == 0 && stima != maturato && (p.Sconto != 0 || p.ScontoImporto != 0) &&
        (Pg3.StampaPrezzi || Pg3.MostraSconto)) {
        RigheCorpo.emplace_back();
        RigheCorpo.push_back(Riga("Sconto", Punteggia(-(stima - maturato), Valuta)));
    }

    if (Fatturato != 0 && !Pg1.UltimePrest) {
        bool primo = true;
        for (const core::TContabRec& m : movimenti()) {
            if (m.Tipo != core::DatabaseContab::Fattura) continue;
            // The heading waits for the first invoice found, so a folder without one in the ledger
            // gets no lone total.
            if (primo) {
                RigheCorpo.emplace_back();
                RigheCorpo.push_back(Riga("Totale prestazioni", Punteggia(maturato, Valuta)));
                RigheCorpo.emplace_back();
                primo = false;
            }
            const std::string testa = "Acconto ns. Fattura n. " + m.Numero + " del " + m.Data;
            double importo = atolE(m.Importo);
            // The earlier document is taken off: an invoice shows as minus, a credit note as plus.
            if (isEuro(m.Valuta) == isEuro(Valuta)) {
                RigheCorpo.push_back(Riga(testa, Punteggia(-importo, Valuta)));
            } else {
                // The line is built before the conversion because ConvertiPrezzo overwrites
                // `importo`: the brackets show the amount in its own currency, the column shows it
                // in the invoice's.
                std::string riga = testa + " (" + (isEuro(m.Valuta) ? "€ " : "L. ") + " " +
                                   Punteggia(importo, m.Valuta) + ")";
                dbkit::ConvertiPrezzo(importo, Valuta, m.Valuta);
                RigheCorpo.push_back(Riga(riga, Punteggia(-importo, Valuta)));
            }
        }
    }

    // Read after the choice above, which may have replaced the amount.
    const double imponibile = atolE(Pg1.Importo);
    if (Pg1.ConIva || Pg1.ConRA) {
        RigheCorpo.emplace_back(kRegola);
        RigheCorpo.push_back(Riga("Totale prestazioni", Punteggia(imponibile, Valuta)));
    }
    if (Pg1.ConIva) {
        RigheCorpo.emplace_back();
        // The product goes through ltoaE and back so that the printed figure is the one the
        // currency's text form can hold. A rate of 20 on 150 gives 30.
        RigheCorpo.push_back(
            Riga("Iva " + Pg2.IVA + "%",
                 Punteggia(atolE(ltoaE(0.01 * atolE(Pg2.IVA) * imponibile, Valuta)), Valuta)));
    }
    if (Pg1.ConRA) {
        RigheCorpo.emplace_back();
        // The same path as the VAT with the sign turned: 20 on 150 prints -30.
        RigheCorpo.push_back(
            Riga("Ritenuta d'acconto " + Pg2.RA + "%",
                 Punteggia(atolE(ltoaE(0.01 * -(atolE(Pg2.RA) * imponibile), Valuta)), Valuta)));
    }
    Testo = unisci(RigheCorpo);
    TestoModificato = true;
}

void TFatModello::TitoloPrestazioni()
{
    // Without a current patient the comparison runs against an empty one. A difference in surname,
    // first name or address, letter case aside, is enough to print the line.
    const core::TAnStruct paziente = core::_AnStruct ? *core::_AnStruct : core::TAnStruct{};
    if (text::equalsNoCase(Intestatario.Cognome, paziente.Cognome) &&
        text::equalsNoCase(Intestatario.Nome, paziente.Nome) &&
        text::equalsNoCase(Intestatario.Indirizzo, paziente.Indirizzo))
        return;
    RigheTitolo.push_back(core::TagliaCaratteri("PRESTAZIONI PER " + Intestatario.Parentela + " " +
                                                    paziente.Cognome + " " + paziente.Nome,
                                                fattura::kRigaStampata));
    RigheTitolo.emplace_back();
}

void TFatModello::RigheDaTesto()
{
    // Lines are appended, so the caller must have emptied RigheCorpo. They come from Testo, which
    // may hold the user's own wording, not from the last automatic composition.
    for (const std::string& riga : righeDi(Testo))
        RigheCorpo.push_back(core::TagliaCaratteri(riga, fattura::kRigaStampata));
}

void TFatModello::ComponiStampa()
{
    const ui::WaitCursor attesa;
    // This replaces the lines ComponiTesto left in RigheCorpo; Testo keeps the wording, so
    // preparing a printout twice does not double them.
    RigheCorpo.clear();
    RigheTitolo.clear();
    std::string titolo = Descrizione() + " n. " + Pg1.Numero;
    if (!Pg1.Suffisso.empty()) titolo += "/" + Pg1.Suffisso;
    RigheTitolo.push_back(titolo + " del " + Pg1.Data);
    RigheTitolo.emplace_back();
    TitoloPrestazioni();
    RigheTitolo.push_back(isEuro(Valuta) ? "Descrizione\tPrezzo €" : "Descrizione\tPrezzo L.");
    RigheTitolo.emplace_back(kRegola);

    RigheDaTesto();
    RigheCorpo.emplace_back(kRegola);
    const double totale = atolE(Pg1.Totale), bollo = atolE(Pg1.Bollo);
    // Net of the stamp duty only: VAT and withholding are still in it. A total of 101,29 with 1,29
    // of duty prints 100 as the amount, then the duty and the full total.
    const double netto = totale - bollo;
    RigheCorpo.push_back(Riga("Importo", Punteggia(netto, Valuta)));
    const bool euro = isEuro(Valuta);
    if (!Pg2.EscludiBollo && bollo != 0) {
        RigheCorpo.push_back(Riga("Bollo", Punteggia(bollo, Valuta)));
        RigheCorpo.push_back(Riga("Importo Totale", Punteggia(totale, Valuta)));
        if (Pg3.StampaEuro)
            RigheCorpo.push_back(euro ? Riga("Importo Totale in Lire", dbkit::ConvertiLire(totale))
                                      : Riga("Importo Totale in Euro", dbkit::ConvertiEuro(totale)));
    } else if (Pg3.StampaEuro && netto != 0) {
        RigheCorpo.push_back(euro ? Riga("Importo in Lire", dbkit::ConvertiLire(totale))
                                  : Riga("Importo in Euro", dbkit::ConvertiEuro(totale)));
    }
    RigheCorpo.emplace_back();
}

TFatModello::Figure TFatModello::FigureStima() const
{
    const std::string& v = PrezziCopia.Valuta;
    const double maturato = PrezziCopia.CureMaturate();
    // Fatturato is converted together with PrezziCopia in the constructor, so the subtraction
    // stays within one currency. The last figure goes negative when more was invoiced than has
    // matured: 400 less 600 gives -200.
    return {Punteggia(PrezziCopia.PrezzoFinale(), v), Punteggia(maturato, v), Punteggia(Fatturato, v),
            Punteggia(maturato - Fatturato, v)};
}

bool TFatModello::Abilitato(int pagina, int id) const
{
    // A missing entry counts as enabled. The lookup uses find because operator[] would add an
    // entry holding false, and is not available in a const method.
    const auto it = abilitati_.find({pagina, id});
    return it == abilitati_.end() || it->second;
}

bool TFatModello::Visibile(int pagina, int id) const
{
    // The same rule as Abilitato on a separate map, so hiding a control does not change whether it
    // is enabled.
    const auto it = visibili_.find({pagina, id});
    return it == visibili_.end() || it->second;
}

} // namespace clinora::accounting
