// The folder window's arrangement of panes and its proportions.
#include "app/folder/LayoutCartelle.h"

#include "platform/text/Text.h"

#include <charconv>

namespace clinora::folder {

namespace {

// Only pannello is set, so a and b stay null; Divisioni relies on Foglia() to avoid following
// them.
std::unique_ptr<Disposizione> foglia(Pannello p)
{
    auto d = std::make_unique<Disposizione>();
    d->pannello = p;
    return d;
}

// Takes ownership of both parts, which must not be null because Divisioni follows them unchecked.
// pannello keeps its default Diviso, which is what marks the node as a split.
std::unique_ptr<Disposizione> dividi(std::unique_ptr<Disposizione> a, std::unique_ptr<Disposizione> b,
                                     bool sopra, std::string_view chiave, double proporzione)
{
    auto d = std::make_unique<Disposizione>();
    d->sopra = sopra;
    d->chiave = std::string(chiave);
    d->proporzione = proporzione;
    d->a = std::move(a);
    d->b = std::move(b);
    return d;
}

} // namespace

void Disposizione::Divisioni(std::vector<Disposizione*>& esito)
{
    if (Foglia()) return;
    esito.push_back(this);
    a->Divisioni(esito);
    b->Divisioni(esito);
}

// Parsing stops at the first character that does not fit, so "0.30x" gives 0.3 and "0,30" gives 0.
// The range is not checked: "1.5" comes back as 1.5.
double LeggiProporzione(const profile::IniFile& utente, std::string_view chiave, double predefinita)
{
    const std::optional<std::string> testo = utente.find(kSezioneDesktop, chiave);
    if (!testo) return predefinita;
    const std::string_view t = text::trim(*testo);
    double v = 0;
    const auto [fine, errore] = std::from_chars(t.data(), t.data() + t.size(), v);
    return errore == std::errc{} ? v : 0;
}

LayoutCartelle LayoutCartelle::Leggi(const profile::IniFile& utente)
{
    LayoutCartelle l;
    l.layout = utente.readInt(kSezioneDesktop, kChiaveLayout, 0);
    // Any number other than 0 turns the trees on, and so does a missing key; the operators list
    // follows the same rule.
    l.terapie = utente.readInt(kSezioneDesktop, kCaselleTerapie, 1) != 0;
    l.operatori = utente.readInt(kSezioneDesktop, kCaselleOperatori, 1) != 0;
    return l;
}

std::unique_ptr<Disposizione> DisposizioneDati(bool operatori, const profile::IniFile& utente)
{
    if (!operatori) return foglia(Pannello::Anagrafica);
    return dividi(foglia(Pannello::Operatori), foglia(Pannello::Anagrafica), false, kDistOperatori,
                  LeggiProporzione(utente, kDistOperatori, 0.15));
}

std::unique_ptr<Disposizione> DisposizioneAlberi(const profile::IniFile& utente)
{
    return dividi(foglia(Pannello::DaFare), foglia(Pannello::Fatte), false, kDistList,
                  LeggiProporzione(utente, kDistList, 0.50));
}

std::unique_ptr<Disposizione> LayoutCartelle::Disponi(const profile::IniFile& utente) const
{
    // Shares are nested, not fractions of the whole window. With the defaults in layout 0 the
    // chart takes 0.30 of the width, and the heading takes 0.15 of the height of the remaining
    // 0.70.
    const double clinica = LeggiProporzione(utente, kDistClinica, 0.30);
    const double note = LeggiProporzione(utente, kDistNoteCliniche, 0.15);
    std::unique_ptr<Disposizione> dati = DisposizioneDati(operatori, utente);
    if (layout == 1) {
        // The registry heading over the notes; the trees, when there, on their left; all under the chart.
        std::unique_ptr<Disposizione> destra =
            dividi(std::move(dati), foglia(Pannello::Note), true, kDistNoteCliniche, note);
        // The heading and notes built so far become the right part of a wider split. Without the
        // trees they fill the whole area under the chart, and kDistAnagraf is not read.
        if (terapie)
            destra = dividi(DisposizioneAlberi(utente), std::move(destra), false, kDistAnagraf,
                            LeggiProporzione(utente, kDistAnagraf, 0.50));
        return dividi(foglia(Pannello::Grafico), std::move(destra), true, kDistClinica, clinica);
    }
    // Layout 0 (and any other number): chart on the left; heading, notes and trees on the right.
    std::unique_ptr<Disposizione> sotto = foglia(Pannello::Note);
    if (terapie)
        sotto = dividi(std::move(sotto), DisposizioneAlberi(utente), true, kDistListOr,
                       LeggiProporzione(utente, kDistListOr, 0.50));
    std::unique_ptr<Disposizione> destra =
        dividi(std::move(dati), std::move(sotto), true, kDistNoteCliniche, note);
    return dividi(foglia(Pannello::Grafico), std::move(destra), false, kDistClinica, clinica);
}

void ScriviProporzioni(Disposizione& radice, profile::IniFile& utente)
{
    std::vector<Disposizione*> divisioni;
    radice.Divisioni(divisioni);
    // Only splits present in this tree are written, so the keys of hidden panes keep their stored
    // values. With the trees off, for example, kDistList is left untouched.
    for (const Disposizione* d : divisioni) {
        // "%.2f" with a point whatever the process's locale.
        char testo[32];
        const auto [fine, errore] =
            std::to_chars(testo, testo + sizeof testo, d->proporzione, std::chars_format::fixed, 2);
        // to_chars adds no terminating null, so the text ends at fine: 0.3333 is stored as "0.33".
        // A value too long for the buffer leaves its key as it was.
        if (errore == std::errc{})
            utente.writeString(kSezioneDesktop, d->chiave, std::string_view(testo, fine));
    }
}

} // namespace clinora::folder
