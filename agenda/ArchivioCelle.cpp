// The grids' store over the book's agendas (see ArchivioCelle.h).
#include "agenda/ArchivioCelle.h"

#include "agenda/FileDBAg.h"

namespace clinora::agenda {

bool ArchivioAgende::Aperto() const
{
    // Read from the book at each call, so a grid sees agendas opened or closed after it was built.
    return agende_.Aperto;
}

std::string ArchivioAgende::Maschera(int i, int giorno) const
{
    // The day is checked before the cast below, which would turn -1 into a huge index. The empty
    // text stands both for a missing agenda and for a day outside 0 to 6.
    const TCursori* a = agende_.Agenda(i);
    if (a == nullptr || giorno < 0 || giorno > 6) return {};
    return a->Giorni[static_cast<std::size_t>(giorno)];
}

void ArchivioAgende::IniziaLettura(int i)
{
    agende_.IniziaLettura(i);
}

void ArchivioAgende::FineLettura()
{
    agende_.FineLettura();
}

bool ArchivioAgende::ImpostaPeriodo(int i, std::string_view da, std::string_view a)
{
    return agende_.ImpostaPeriodo(i, da, a);
}

bool ArchivioAgende::InizioGiorno(std::string_view data, int i)
{
    return agende_.InizioGiorno(data, i);
}

int ArchivioAgende::LeggiProssimo(TAppuntamentoRec* rec, int i)
{
    // The answer is one of TFileDBAg's codes (kFineGiorno, kPostoVuoto, kUltimo) or an ordinary
    // appointment; TArrayCella::leggiColonna depends on them to keep its row in step, so they pass
    // through unchanged.
    return agende_.LeggiProssimo(rec, i);
}

int ArchivioAgende::LeggiProssimoBreve(TAppuntamentoMeseRec* rec, int i)
{
    return agende_.LeggiProssimoBreve(rec, i);
}

bool ArchivioAgende::CambiaColore(int i, std::int32_t colore, std::string_view data, std::string_view ora)
{
    return agende_.CambiaColore(i, colore, data, ora);
}

std::optional<BloccoAppuntamento> ArchivioAgende::CopiaInMemoria(int i, std::string_view data,
                                                                 std::string_view ora)
{
    return agende_.CopiaInMemoria(i, data, ora);
}

bool ArchivioAgende::Cerca(const TAppuntamentoRec& cosa, ElencoRicerca* risultati, bool daOggi)
{
    return agende_.Cerca(cosa, risultati, daOggi);
}

} // namespace clinora::agenda
