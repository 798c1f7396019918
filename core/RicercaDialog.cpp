// The search dialog's logic (see RicercaDialog.h).
#include "core/RicercaDialog.h"

#include "core/AnStruct.h"

namespace clinora::core {

// Lists the open archives, searches the selected ones for the typed criteria and hands the chosen
// hit back through the caller's references. SetupWindow has to run first, since it fills the three
// vectors that share one index per archive: identity, label and selection. Ricerca walks them and
// fills risultati_, SelezionaRisultato moves the choice, and CanClose unpacks the chosen hit. rs_
// serves as both search criteria and hit buffer, so the caller's record changes during a search,
// not only on OK.
TRicercaDialog::TRicercaDialog(ui::Owner owner, short& archivio, TRicercaStruct& rs, TFileDB* fileDB,
                               TFileDB::Tipo tipo)
    : owner_(owner), archivio_(archivio), rs_(rs), fileDB_(fileDB), tipo_(tipo)
{
}

void TRicercaDialog::SetupWindow()
{
    idFile_.clear();
    righeFile_.clear();
    if (fileDB_) {
        for (std::size_t i = 0; i < fileDB_->Archivi.size(); ++i) {
            const TCursori& a = *fileDB_->Archivi[i];
            idFile_.push_back(a.Id());
            righeFile_.push_back("-" + std::to_string(i + 1) + "- " + a.Percorso);
        }
    }
    selezionati_.assign(righeFile_.size(), true);
    contaFile();
}

void TRicercaDialog::contaFile()
{
    totFile_ = 0;
    if (!fileDB_) return;
    for (std::size_t i = 0; i < idFile_.size(); ++i) {
        if (!selezionati_[i]) continue;
        const short n = fileDB_->NumeroArchivio(idFile_[i]);
        if (std::shared_ptr<TCursori> a = fileDB_->Archivio(n); a && a->Aperto())
            totFile_ += a->RecCount(tipo_ == TFileDB::Fornitori);
    }
}

void TRicercaDialog::SelezioneFile(const std::vector<bool>& selezionati)
{
    selezionati_ = selezionati;
    // A shorter vector is padded with false and a longer one cut, so the indices of idFile_ stay
    // valid here.
    selezionati_.resize(righeFile_.size(), false);
    risultati_.clear();
    selezione_ = -1;
    contaFile();
}

void TRicercaDialog::TestoCambiato(int id)
{
    if (id == IdCognome || id == IdNome) predefinito_ = IdRicerca;
}

void TRicercaDialog::SelezionaRisultato(int indice)
{
    // An index outside the results counts as no selection, so CanClose can index with selezione_
    // after testing only its sign.
    selezione_ = indice >= 0 && static_cast<std::size_t>(indice) < risultati_.size() ? indice : -1;
    if (selezione_ >= 0) predefinito_ = IdOk;
}

void TRicercaDialog::Ricerca()
{
    ui::WaitCursor attesa;
    rs_.clear();
    rs_.Cognome = std::string(primiCaratteri(Cognome, kLarghezzaCognomeRicerca));
    rs_.Nome = std::string(primiCaratteri(Nome, kLarghezzaNomeRicerca));
    rs_.CF = std::string(primiCaratteri(CF, kLarghezzaCFRicerca));
    risultati_.clear();
    selezione_ = -1;
    if (!fileDB_) return;
    // The || binds tighter than the ?:, so either a tax code or the switch gives 1.
    const int sql = !rs_.CF.empty() || Sottostringhe ? 1 : 0;
    if (!ricerca_) ricerca_ = std::make_unique<TRicerca>(*fileDB_);
    TRicerca& ricerca = *ricerca_;
    for (std::size_t i = 0; i < idFile_.size(); ++i) {
        if (!selezionati_[i]) continue;
        const short n = fileDB_->NumeroArchivio(idFile_[i]);
        if (n < 0) continue; // closed meanwhile
        for (bool ok = ricerca.StartRicerca(n, rs_, sql); ok; ok = ricerca.ContinuaRicerca(n, rs_, sql)) {
            // The sign of the code tells the two kinds apart, negative for suppliers and positive
            // otherwise; code 0 fits neither.
            const bool adatto = tipo_ == TFileDB::Fornitori ? rs_.Codice < 0 : rs_.Codice > 0;
            if (!adatto) continue;
            // Going through 16-bit unsigned keeps a negative code from spreading its sign into the
            // archive half: archive 1 with code -3 packs as 0x0001FFFD.
            const std::uint32_t valore = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(n)) << 16) |
                                         static_cast<std::uint16_t>(rs_.Codice);
            risultati_.push_back({rs_.Riga, valore});
        }
        if (sql) ricerca.CloseSQLRic();
    }
    if (!risultati_.empty()) {
        selezione_ = 0;
        predefinito_ = IdOk;
    }
}

bool TRicercaDialog::CanClose()
{
    const std::string riga = selezione_ >= 0 ? risultati_[static_cast<std::size_t>(selezione_)].riga : "";
    rs_.Riga = riga;
    if (selezione_ < 0 || riga.size() <= 1) {
        ui::Box box;
        box.text = kNessunaSelezione;
        box.caption = kAvvertenza;
        box.icon = ui::Icon::Warning;
        box.beep = true;
        box.owner = owner_;
        ui::current().messageBox(box);
        return false;
    }
    const std::uint32_t valore = risultati_[static_cast<std::size_t>(selezione_)].valore;
    archivio_ = static_cast<short>(static_cast<std::uint16_t>(valore >> 16));
    rs_.Codice = static_cast<std::int16_t>(static_cast<std::uint16_t>(valore & 0xFFFF));
    // The row is tab-separated, surname first and name second. Without a tab the whole row becomes
    // the surname, because substr takes npos as "up to the end".
    const std::size_t t1 = riga.find('\t');
    rs_.Cognome = riga.substr(0, t1);
    if (t1 == std::string::npos) {
        rs_.Nome.clear();
    } else {
        const std::size_t t2 = riga.find('\t', t1 + 1);
        rs_.Nome = riga.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1);
    }
    std::shared_ptr<TCursori> a = fileDB_ ? fileDB_->Archivio(archivio_) : nullptr;
    idScelto_ = a ? a->Id() : 0;
    return true;
}

} // namespace clinora::core
