// What the maintenance commands read of the settings and how they restructure: the folders of the
// archives, appointment books and price lists, the lists of files that open automatically, the
// maintenance password (area "6"), and RISTRUTTURAFILE, the rebuild of an archive's tables one after
// the other with one status line each. MANUTWINDOW (views/ManutWndView.h) makes the work area.
#pragma once

#include "core/ListBoxData.h"
#include "maintenance/maint/Famiglie.h"
#include "platform/ui/Ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace clinora::manut {

// <GetDefaultDir of kind 7>\dati, \agenda, \codici (stored form).
std::string CartellaArchivi();
std::string CartellaAgende();
std::string CartellaCodici();

// The archives that open automatically: [File] "0", "1", ... of the archives settings file (kind 7
// when [Risorse comuni] "Centralizza file" of the local file is not 0, else the local file); a bare
// name is taken in the archives folder.
std::vector<std::string> ArchiviAutomatici();
// The appointment books: every non-empty value of [Agenda] of "agenda.ini" beside the settings file of
// kind 7 (when "Centralizza agende" is not 0) or the local one; a bare name is taken in the books' folder.
std::vector<std::string> AgendeAutomatiche();

// Finishes or undoes the archive changes that a maintenance command killed half-way left in the
// folders of the archives, appointment books and price lists and in those of the automatic lists
// (Famiglie.h), with the process's database handle. Called before archives are listed or opened.
Esito RiprendiLavoriInterrotti();

// The maintenance password (area "6"): `[Password]` "6" of the passwords settings file (kind 5); an
// empty or missing value leaves maintenance open. Typed in the input dialog, characters hidden; both
// stored forms are accepted (platform/password). A wrong one shows "Password non corretta". False on a
// wrong password or cancel.
bool ChiediPasswordManutenzione(ui::Owner owner);
// Stores `password` as the maintenance password in the stored digest form (empty: no password).
bool ImpostaPasswordManutenzione(std::string_view password);

// Rebuilds the table `percorso` and, unless `soloQuesto`, the archive's tables of the same name in its
// sub-folders while every rebuild succeeds ("cartelle", "clinica", "contab" always, the others when
// present), each path followed in `stato` (may be null) by its result text and what the rebuild found.
// A main table that does not exist is told in `stato` and answers true (nothing to stop for); a missing
// sub-folder table is a failure. Answers the last result (false = stop).
bool RistrutturaFile(const std::string& percorso, bool soloQuesto, core::TListBox* stato);
// Restructures every archive of ArchiviAutomatici (with sub-folders) and then every book of
// AgendeAutomatiche (alone); the first failure ends the run. False when a rebuild failed.
bool RistrutturaTuttiIFile(core::TListBox* stato);

// A list of lines for `stato` when there is no list control: keeps what was added.
class ListaRighe : public core::TListBox
{
public:
    void ClearList() override { righe.clear(); }
    int AddString(std::string_view testo) override
    {
        righe.emplace_back(testo);
        return int(righe.size()) - 1;
    }
    void SetItemData(int, core::ItemData) override {}
    int GetCount() const override { return int(righe.size()); }
    std::string GetString(int i) const override
    {
        return i >= 0 && i < GetCount() ? righe[size_t(i)] : std::string();
    }
    core::ItemData GetItemData(int) const override { return 0; }
    int GetSelIndex() const override { return sel; }
    void SetSelIndex(int i) override { sel = i; }
    std::vector<std::string> righe;
    int sel = -1;
};

} // namespace clinora::manut

extern "C" {
// RISTRUTTURAFILE(table path, only this file, window (not used), status list or null) -> false = stop.
__attribute__((visibility("default"))) bool RISTRUTTURAFILE(const char* percorso, bool soloQuesto,
                                                            clinora::ui::Owner finestra,
                                                            clinora::core::TListBox* stato);
}
