// The quote dialog's tests share this fixture: an open archive whose ledger is the folder's (and, when a
// test asks, the folder's row), the settings with the quote's text options, a chart built treatment by
// treatment, the dialog over them on a fixed day, and readers of the due dates, of the folder's stored
// summary and of the [Preventivo] settings.
#pragma once

#include "accounting/PrevDlg.h"
#include "core/AcctEntries.h"
#include "core/DatabaseCartelle.h"
#include "core/Globali.h"
#include "core/Item.h"
#include "core/tests/ArchivioFixture.h"
#include "dbkit/Data.h"
#include "dbkit/FileIni.h"
#include "platform/profile/IniFile.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clinora::accounting::test {

inline const dbkit::TData kOggi = dbkit::TData::fromDayMonthYear(30, 6, 2024);

class PrevDlgFixture : public core::test::ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        creaEApri("ROSSI");
        db.SetDB(&a(0).CursoreContab, &a(0).BufferContab, 1, 0, db_);
        writeSettings("[Rete]\nAttiva=0\n[Preventivo]\nImpostazioni Testo=0 1 0 30\nTipo Stampa=1\n");
        startSettings();
        prezzi.Valuta = "E";
    }
    // A treatment of `prezzo` on tooth `dente` (its own tooth node).
    core::Item* terapia(const std::string& dente, double prezzo, short stato = 0, short convenzione = 0,
                        short fatto = 0, const std::string& valuta = "E")
    {
        auto nodo = std::make_unique<core::Item>();
        nodo->Rec.Dente = dente;
        core::TClinicaRec r;
        r.Dente = dente;
        r.Terapia = "T" + std::to_string(++n_);
        r.Descrizione = "Cura " + std::to_string(n_);
        r.Prezzo = prezzo;
        r.Stato = stato;
        r.Convenzione = convenzione;
        r.Fatto = fatto;
        r.Valuta = valuta;
        core::Item* t = nodo->AggiungiDato(r);
        EXPECT_TRUE(cartella.NuovoItem(nullptr, std::move(nodo), false));
        return t;
    }
    // The dialog over the fixture's chart and summary, set up; `conStampante` enables preview and print,
    // `disattiva` is the folder's deactivated flag.
    std::unique_ptr<TPrevDlg> dialogo(bool conStampante = false, short disattiva = 0)
    {
        auto d = std::make_unique<TPrevDlg>(ui::Owner{}, &cartella, &db, std::vector<std::string>{},
                                            std::vector<std::string>{}, conStampante, disattiva,
                                            prezzi.Valuta, &prezzi, kOggi);
        d->SetupWindow();
        return d;
    }
    // What the folder window hands to the entry: the fixture's chart and ledger in euro, over a process
    // summary in euro with nothing in it yet (the caller resets core::_PrezziStruct).
    ClAcctRichiestaPreventivo richiesta()
    {
        core::_PrezziStruct = std::make_unique<core::TPrezziStruct>(0, 0);
        core::_PrezziStruct->Valuta = "E";
        ClAcctRichiestaPreventivo r{};
        r.cartella = &cartella;
        r.conto = &db;
        r.valuta = "E";
        return r;
    }
    // The folder's row (patient 1, folder 0) and the folders' accessor on it, for a plan posted with the
    // summary.
    void rigaCartella()
    {
        ArchivioFixture::cartella(*a(0).CursoreCartelle, 1, 0);
        cartelle.SetDB(&a(0).CursoreCartelle, &a(0).BufferCartelle, db_);
        ASSERT_TRUE(cartelle.Cerca(1));
    }
    // The summary the folder's row holds, read through an accessor of its own.
    core::TPrezziStruct prezziSalvati()
    {
        core::DatabaseCartelle c;
        c.SetDB(&a(0).CursoreCartelle, &a(0).BufferCartelle, db_);
        core::TPrezziStruct p(0, 0);
        EXPECT_TRUE(c.Cerca(1));
        EXPECT_TRUE(c.Carica(nullptr, nullptr, &p, 0));
        return p;
    }
    std::vector<core::TContabRec> scadenze()
    {
        std::vector<core::TContabRec> out;
        EXPECT_TRUE(db.Cerca());
        core::TContabRec m;
        while (db.IsCliente(&m))
            if (m.Tipo == 2) out.push_back(m);
        return out;
    }
    void scadenza(const std::string& descrizione)
    {
        core::TContabRec m;
        m.Tipo = 2;
        m.Data = "01/01/2024";
        m.Importo = "10,00";
        m.Valuta = "E";
        m.Descrizione = descrizione;
        ASSERT_TRUE(db.Salva(&m, true));
    }
    // The body from its first rule on.
    static std::vector<std::string> coda(const TPrevDlg& d)
    {
        std::size_t i = 0;
        while (i < d.RigheCorpo.size() && d.RigheCorpo[i] != "^L")
            ++i;
        return {d.RigheCorpo.begin() + static_cast<long>(i), d.RigheCorpo.end()};
    }
    std::string preventivoIni(const char* chiave, dbkit::e_sec_type tipo = dbkit::e_sec_type::Fatture)
    {
        return profile::IniFile(dbkit::cFileIni()->GetFileIni(tipo)).readString("Preventivo", chiave, "-");
    }

    core::DatabaseContab db;
    core::DatabaseCartelle cartelle;
    core::ArrayOfItem cartella;
    core::TPrezziStruct prezzi{0, 0};
    clinora::test::RecordingUi ui;
    int n_ = 0;
};

} // namespace clinora::accounting::test
