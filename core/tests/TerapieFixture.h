// Shared by the treatment-dialog tests: the archive fixture with a price list of three codes (one with
// two attachments) open, two operators, an empty chart and a model treatment of operator CD.
#pragma once

#include "core/ArrayOfItem.h"
#include "core/FileDBCod.h"
#include "core/Item.h"
#include "core/ItemCod.h"
#include "core/ListBoxData.h"
#include "core/NomiZone.h"
#include "core/TerapieDialog.h"
#include "core/tests/ArchivioFixture.h"
#include "core/tests/CodiciFixture.h"
#include "dbkit/CreaTabelle.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace clinora::core::test {

// Builds on the archive fixture's folder and database: set-up creates a price list table there,
// opens it through `codici` and fills it in memory with items. `dialogo()` then hands a new dialog
// the addresses of the price list, the operators and the chart. These stay owned by the fixture,
// so a dialog must be destroyed before tear-down frees `codici`.
class TerapieFixture : public ArchivioFixture
{
protected:
    void SetUp() override
    {
        ArchivioFixture::SetUp();
        const std::string lista = (studio() / "codici" / "STANDARD.db").string();
        std::filesystem::create_directories(studio() / "codici");
        // A failed assertion leaves SetUp at once and gtest skips the test body, so no test runs
        // with `codici` null.
        ASSERT_TRUE(dbkit::CreaCodici(lista, db_));
        codici = std::make_unique<TFileDBCod>(&db_);
        codici->Tipi = &kCodiciTipi;
        ASSERT_TRUE(codici->ApriFileDBCod(std::optional<std::string>(lista)));
        auto ott = std::make_unique<ItemCod>(rec("OTT", 0, "Otturazione", "80,00"));
        auto cor = std::make_unique<ItemCod>(rec("COR", 0, "Corona", "", "E", "PR"));
        // The head row, number 0, has no price; the amounts are on rows 1 and 2. Both are attached
        // before `cor` is moved into the list, since the pointer is empty afterwards.
        cor->AggiungiDato(rec("COR", 1, "Perno", "100,00", "E", "PR"));
        cor->AggiungiDato(rec("COR", 2, "Capsula", "250,50", "E", "PR"));
        codici->Codici.Aggiungi(std::make_unique<ItemCod>(rec("ABL", 0, "Ablazione", "50,00")));
        codici->Codici.Aggiungi(std::move(ott));
        codici->Codici.Aggiungi(std::move(cor));
        operatori.AddString("AB - ROSSI", 0x0000FF);
        operatori.AddString("CD - BIANCHI", 0x00FF00);
        modello.Rec.Dottore = "CD";
        modello.Rec.Data = "05/03/2024";
        // The last code is static state of the dialog class, so without this a choice made in one
        // test would carry over into the next.
        TTerapieDialog::ImpostaUltimoCodice(-1);
    }
    void TearDown() override
    {
        // The price list holds a pointer to `db_`, so it goes before the base tear-down.
        codici.reset();
        ArchivioFixture::TearDown();
    }
    std::unique_ptr<TTerapieDialog> dialogo()
    {
        auto d = std::make_unique<TTerapieDialog>(nullptr, codici.get(), &operatori, kCodiciTipi, &cartella,
                                                  &NomiZone::Predefiniti(), modello);
        // Hooked up before SetupWindow, so that beeps during window set-up are counted too.
        d->Beep = [this] { ++beep; };
        d->SetupWindow();
        return d;
    }

    std::unique_ptr<TFileDBCod> codici;
    TListBoxData operatori;
    ArrayOfItem cartella;
    Item modello;
    int beep = 0;
};

} // namespace clinora::core::test
