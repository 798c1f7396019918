// The logic of the copy-of-a-day dialog: the appointments of one day of an open agenda copied onto a
// day of an open agenda (the same one too), either emptying the target day first ("Elimina gli
// appuntamenti nel giorno di destinazione", the default) or only where the slots are free ("Inserisci
// gli appuntamenti dove possibile"). The dialog stays open for further copies.
#pragma once

#include "platform/ui/Ui.h"

#include <functional>
#include <string>
#include <vector>

namespace clinora::agenda {

class TFileDBAg;

class TCopiaDataDlg
{
public:
    static constexpr const char* Risorsa = "IDD_DIALOGCOPIADATA";
    static constexpr int IdDataOrigine = 101, IdDataDestinazione = 103, IdCopia = 105, IdAgendaOrigine = 106,
                         IdAgendaDestinazione = 109, IdElimina = 110, IdInserisci = 111, IdEsci = 1;
    static constexpr const char* kEtichettaOrigine = "Copia gli appuntamenti del giorno";
    static constexpr const char* kEtichettaDestinazione = "al giorno";
    static constexpr const char* kEtichettaAgenda = "dell'agenda";
    static constexpr const char* kElimina = "Elimina gli appuntamenti nel giorno di destinazione";
    static constexpr const char* kInserisci = "Inserisci gli appuntamenti dove possibile";
    static constexpr const char* kData1 = "Data 1 non corretta";
    static constexpr const char* kData2 = "Data 2 non corretta";

    TCopiaDataDlg(TFileDBAg& agende, ui::Owner owner = {});
    void setOwner(ui::Owner owner) { owner_ = owner; }
    ui::Owner owner() const { return owner_; }

    std::string DataOrigine, DataDestinazione;
    std::vector<std::string> Agende; // the open agendas' names, in the order of Aperte
    int AgendaOrigine = 0, AgendaDestinazione = 0;
    bool Sostituisci = true; // "Elimina gli appuntamenti nel giorno di destinazione"
    // Run after each copy that was done (the client window reloads its grid).
    std::function<void()> DopoCopia;

    void SetupWindow();
    // Button "Copia": checks both dates (a box for each that is empty or no date) and copies. True when
    // the copy was done.
    bool CmCopia();

private:
    TFileDBAg& agende_;
    ui::Owner owner_;
};

} // namespace clinora::agenda
