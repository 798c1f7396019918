// The inactive-slots dialog (see GeneraOrariDial.h).
#include "agenda/GeneraOrariDial.h"

#include "agenda/AgendaIni.h"
#include "agenda/OrariGruppo.h"
#include "core/AnStruct.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"

#include <algorithm>

namespace clinora::agenda {

// Edits the unworked slots of one agenda, one weekday at a time. SetupWindow must run first, since
// it takes the slots and their interval from the group's hours and loads the first weekday
// offered. carica turns the stored value into marks and keeps a second copy of them; salva
// compares the two copies and applies the differences to the stored form before writing it.
// Changing weekday and closing both go through salva.
TGeneraOrariDial::TGeneraOrariDial(std::string agenda, std::string gruppo, bool definizioni, ui::Owner owner)
    : agenda_(std::move(agenda)), gruppo_(std::move(gruppo)), fileIni_(FileAgendaIni(definizioni)),
      owner_(owner)
{
}

void TGeneraOrariDial::SetupWindow()
{
    NomeAgenda = std::string(core::primiCaratteri(agenda_, kLunghezzaNome));
    GiornoVisibile = LeggiGiorniGruppo(fileIni_, gruppo_);
    if (std::none_of(GiornoVisibile.begin(), GiornoVisibile.end(), [](bool g) { return g; }))
        GiornoVisibile.fill(true); // a week without working days still lets every day be set
    const OrariGruppo orari = LeggiOrariGruppo(fileIni_, gruppo_);
    posti_ = orari.Posti();
    intervallo_ = orari.Intervallo;
    Etichette.clear();
    // posti_ keeps the slots past the limit although they get no box: with 70 slots, 60 have marks
    // and the other 10 are never altered by salva.
    for (std::size_t k = 0; k < std::min(posti_.size(), kMassimoPosti); ++k)
        Etichette.push_back(posti_[k].InTesto());
    // The fill above guarantees a true entry, so the search always ends on an index from 0 to 6.
    Giorno = static_cast<int>(std::find(GiornoVisibile.begin(), GiornoVisibile.end(), true) -
                              GiornoVisibile.begin());
    carica(Giorno);
}

void TGeneraOrariDial::carica(int d)
{
    const std::string valore =
        profile::IniFile(path::toNative(fileIni_)).readString(std::to_string(d), agenda_);
    memorizzati_ = OrariNonAttivi::Leggi(valore, posti_, intervallo_);
    NonAttivi.assign(Etichette.size(), false);
    for (std::size_t k = 0; k < Etichette.size(); ++k)
        NonAttivi[k] = memorizzati_.NonAttivo(posti_[k].Minuti());
    caricati_ = NonAttivi;
}

bool TGeneraOrariDial::salva()
{
    if (NonAttivi == caricati_) return true; // untouched: the stored form stays as it was
    // The changes go to a copy, so after a failed write the loaded state still differs from the
    // marks and the next save tries again.
    OrariNonAttivi nuovi = memorizzati_;
    for (std::size_t k = 0; k < NonAttivi.size() && k < caricati_.size(); ++k) {
        // Loaded marks 0,1,1 edited to 1,1,0 add the interval of slot 0, skip slot 1 and remove
        // the interval of slot 2.
        if (NonAttivi[k] == caricati_[k]) continue;
        const auto [da, a] = OrariNonAttivi::Intervallo(posti_, intervallo_, k);
        NonAttivi[k] ? nuovi.Aggiungi(da, a) : nuovi.Togli(da, a);
    }
    const std::string sezione = std::to_string(Giorno);
    const std::string valore = nuovi.Testo();
    profile::IniFile ini(path::toNative(fileIni_));
    const bool scritto = ini.update([&](profile::IniDocument& doc) -> profile::Error {
        doc.remove(sezione, agenda_);
        if (valore.empty()) return std::nullopt; // every slot works
        return doc.set(sezione, agenda_, valore);
    });
    if (!scritto) {
        ui::messageBox("Impossibile scrivere gli orari non attivi in " + fileIni_ + ".", "Errore",
                       ui::Icon::Error, ui::Buttons::Ok, owner_);
        return false;
    }
    memorizzati_ = std::move(nuovi);
    caricati_ = NonAttivi;
    return true;
}

void TGeneraOrariDial::CmGiorno(int d)
{
    // Choosing the weekday already shown must not reach carica, which would replace the marks
    // being edited with the stored ones.
    if (d < 0 || d > 6 || d == Giorno) return;
    salva();
    Giorno = d;
    carica(d);
}

bool TGeneraOrariDial::CanClose()
{
    return salva();
}

} // namespace clinora::agenda
