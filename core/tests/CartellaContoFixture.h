// Shared by the tests of the account's use cases: patient Rossi (code 1) with folder 1 (estimate 300 €,
// advances 50) and two fillings of 100 € done yesterday by CD, the folder's accessors bound over the
// archive's cursors as the folder window binds them, and the invoice-number check over the ledger as
// the invoice dialog makes it.
#pragma once

#include "core/tests/CopiaFixture.h"

#include "core/ArrayOfItem.h"
#include "core/DatabaseCartelle.h"
#include "core/FatturaCartella.h"
#include "core/NomiZone.h"
#include "core/NumerazioneFatture.h"
#include "dbkit/Data.h"

#include <QTextDocument>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace clinora::core::test {

class CartellaContoFixture : public CopiaFixture
{
protected:
    static constexpr short kCodice = 1, kCartella = 1;

    struct Cartella
    {
        DatabaseContab contab;
        DatabaseCartelle cartelle;
        ArrayOfItem clinica;
        TPrezziStruct prezzi{0, 0};
        QTextDocument note;
    };

    void SetUp() override
    {
        CopiaFixture::SetUp();
        n_ = creaEApri("ROSSI");
        TCursori& arch = a(n_);
        paziente(*arch.CursoreAn, "Rossi", kCodice);
        riga(*arch.CursoreCartelle, {{1, std::int64_t{kCodice}},
                                     {2, std::int64_t{kCartella}},
                                     {3, std::string("Conservativa")},
                                     {6, 300.0},
                                     {7, 50.0},
                                     {18, std::string("{\\rtf1 prima}")},
                                     {23, std::string("E")}});
        const auto ieri = static_cast<std::int64_t>((dbkit::TData::today() - 1).toEngineDate());
        for (const char* dente : {"11", "21"})
            riga(*arch.CursoreClinica, {{1, std::int64_t{kCodice}},
                                        {2, std::int64_t{kCartella}},
                                        {3, std::string(dente)},
                                        {4, std::string("OTT")},
                                        {7, std::string("Otturazione")},
                                        {8, std::int64_t{1}},
                                        {9, 100.0},
                                        {10, ieri},
                                        {11, std::string("CD")},
                                        {21, std::string("E")}});
    }

    void lega(Cartella& c)
    {
        TCursori& arch = a(n_);
        c.contab.SetDB(&arch.CursoreContab, &arch.BufferContab, kCodice, kCartella, db_);
        c.cartelle.SetDB(&arch.CursoreCartelle, &arch.BufferCartelle, db_);
        ASSERT_TRUE(c.cartelle.Cerca(kCodice));
        ASSERT_TRUE(c.cartelle.Carica(nullptr, &c.note, &c.prezzi, kCartella));
        c.clinica.SetDB(fileDB_->Archivio(n_));
        c.clinica.NomiDenti = &NomiZone::Predefiniti();
        ASSERT_TRUE(c.clinica.Carica(kCodice, kCartella, "CO"));
    }

    // The folder's movements as (kind, amount, operator), in the ledger's order; `numero` gets the
    // engine's number of the last one of kind `tipo`.
    using Riga = std::tuple<int, std::string, std::string>;
    static std::vector<Riga> Righe(DatabaseContab& libro, std::int16_t tipo, std::uint32_t& numero)
    {
        std::vector<Riga> out;
        TContabRec r;
        EXPECT_TRUE(libro.Cerca());
        while (libro.IsCliente(&r)) {
            out.emplace_back(r.Tipo, r.Importo, r.Dottore);
            if (r.Tipo == tipo) numero = r.Auto;
        }
        return out;
    }

    // Refuses a number another invoice of the same sequence and year holds in `libro`; `sotto` notes
    // whether the check ran inside a transaction.
    static ControlloNumero NumeroNelLibro(DatabaseContab& libro, bool* sotto = nullptr)
    {
        return [&libro, sotto](const TContabRec& r, bool& errore) -> std::optional<std::string> {
            if (sotto) *sotto = libro.Sessione() && libro.Sessione()->inTransaction();
            NumeriNelLibro numeri;
            errore = !LeggiNumeri(libro, r.Intestazione, r.DescrMov, AnnoFattura(r.Data),
                                  NumeroFattura(r.Numero), r.Auto, numeri);
            if (!numeri.usato) return std::nullopt;
            return "Il numero " + r.Numero + " è già stato usato";
        };
    }

    short n_ = 0;
};

} // namespace clinora::core::test
