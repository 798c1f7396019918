// "Modifica Fattura": the date, currency, number, the four amounts, paid or not and the description of
// one invoice of the invoice list, read afresh under its record lock. From the clients' list the
// withholding, the description and "&Pagata" are not offered. Only a changed invoice is saved; "&Pagata"
// only switches a supplier invoice between kinds 9 and 7, no payment is written.
#pragma once

#include "plugins/summaries/RegistrazioneDlg.h"

namespace clinora::summaries {

class TModFatturaDlg : public TRegistrazioneDlg
{
public:
    static constexpr const char* kCaption = "Modifica Fattura";

    TModFatturaDlg(engine::Session& sessione, bool clienti);

    // The invoice `id` of the archive; false, told, when it is gone or another workstation holds it.
    bool Apri(const std::string& archivio, std::int32_t id);

    bool Clienti() const { return clienti_; }
    bool Pagata() const { return Riga().Tipo == 7; }
    void ImpostaPagata(bool pagata) { Riga().Tipo = pagata ? 7 : 9; }
    // Whether anything differs from the invoice as it was read.
    bool Modificata() const;

    EsitoControlli Controlli() const override { return {}; }
    // Saves a changed invoice; false (and the row given up) when nothing changed or the save failed.
    bool Registra();

protected:
    bool BeforePost() override { return true; }

private:
    bool clienti_;
};

// "Numerazione fatture errata": the findings of the numbering check.
class TNumFattureDlg
{
public:
    static constexpr const char* kCaption = "Numerazione fatture errata";
    explicit TNumFattureDlg(std::vector<std::string> righe, ui::Owner owner = {})
        : Righe(std::move(righe)), owner_(owner)
    {
    }
    std::vector<std::string> Righe;
    ui::Owner owner() const { return owner_; }

private:
    ui::Owner owner_;
};

} // namespace clinora::summaries
