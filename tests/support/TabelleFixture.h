// Shared by the table tests: the suite's layouts written out field by field (so a test compares what
// the engine holds with the layout as documented, not with the code's own tables), a session on a
// temporary folder.
#pragma once

#include "platform/engine/Engine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace clinora::dbkit::test {

using FT = engine::FieldType;

// One expected field of a layout. Its place in the vector matters as much as its contents:
// creaTabella adds the fields in that order, and indexes refer to them by number.
struct CampoAtteso
{
    const char* nome;
    FT tipo;
    // Stays 0 for types listed without a width, such as Short or Date. For Alpha it is the width
    // of the text; the Memo fields below give 40.
    int larghezza = 0;
};

// One expected index; campi holds field numbers, not names, so inserting a field into a layout
// shifts the numbers that follow it.
struct IndiceAtteso
{
    std::string nome;
    std::vector<int> campi;
    bool primario;
    bool unico;
};

// clang-format off
inline const std::vector<CampoAtteso> kLockAtteso = {
    {"File", FT::Alpha, 255}, {"Cognome", FT::Alpha, 31}, {"Nome", FT::Alpha, 31}, {"Codice Cliente", FT::Short},
    {"User", FT::Alpha, 14}};

// Each field here also stands in kClinicaAttesa with the same type and width, though at another
// position: Terapia is Alpha 5 and Descrizione Alpha 60 in both. A width changed in one list makes
// the two differ.
inline const std::vector<CampoAtteso> kCodiciAttesi = {
    {"Terapia", FT::Alpha, 5}, {"Progressivo", FT::Short}, {"Descrizione", FT::Alpha, 60}, {"Prezzo", FT::Number},
    {"Tempo", FT::Alpha, 3}, {"Tipo", FT::Alpha, 2}, {"Convenzione", FT::Logical}, {"Valuta", FT::Alpha, 1}};

// The block from CognomeF to CFF repeats the type and width of the earlier fields it is named
// after, for instance Indirizzo and IndirizzoF, both Alpha 40. Parentela, in the middle of it, has
// no such counterpart.
inline const std::vector<CampoAtteso> kAnagraficaAttesa = {
    {"Cognome", FT::Alpha, 25}, {"Nome", FT::Alpha, 25}, {"Codice Cliente", FT::Short},
    {"Indirizzo", FT::Alpha, 40}, {"Citta", FT::Alpha, 30}, {"CAP", FT::Alpha, 5}, {"Provincia", FT::Alpha, 2},
    {"Nato a", FT::Alpha, 30}, {"Data di nascita", FT::Date}, {"Eta", FT::Short}, {"CF", FT::Alpha, 16},
    {"Telefono", FT::Alpha, 30}, {"Inviato da", FT::Alpha, 30}, {"Dottore", FT::Alpha, 2}, {"Sesso", FT::Alpha, 1},
    {"CognomeF", FT::Alpha, 25}, {"NomeF", FT::Alpha, 25}, {"IndirizzoF", FT::Alpha, 40},
    {"CittaF", FT::Alpha, 30}, {"CAPF", FT::Alpha, 5}, {"ProvinciaF", FT::Alpha, 2}, {"Parentela", FT::Alpha, 15},
    {"Nato aF", FT::Alpha, 30}, {"Data di nascitaF", FT::Date}, {"CFF", FT::Alpha, 16},
    {"In Richiamo", FT::Short}, {"Motivo Richiamo", FT::Alpha, 15}, {"Mese", FT::Short}, {"Anno", FT::Short},
    {"Frequenza", FT::Short}, {"Venuto Richiamo", FT::Alpha, 1}, {"TelUfficio", FT::Alpha, 30},
    {"TelCell", FT::Alpha, 30}, {"Fax", FT::Alpha, 30}, {"Email", FT::Alpha, 30}, {"Prezziario", FT::Alpha, 30},
    {"Grafico", FT::Alpha, 30}, {"Coniuge", FT::Alpha, 30}, {"Professione", FT::Alpha, 30},
    {"TesseraSSN", FT::Alpha, 30}, {"Convenzionato", FT::Alpha, 30}, {"ColProtesi", FT::Alpha, 30},
    {"Altro", FT::Alpha, 60}, {"Foto", FT::Graphic}, {"SMS", FT::Logical}, {"Conto", FT::Alpha, 4},
    {"Badge", FT::Alpha, 15}};

// Amounts are Number in this layout, while kContabilitaAttesa has Money for its own, so a test
// comparing types cannot treat the two alike. Sconto is a Short beside the Number ScontoImporto.
inline const std::vector<CampoAtteso> kCartelleAttese = {
    {"Codice Cliente", FT::Short}, {"Numero Cartella", FT::Short}, {"Tipo", FT::Alpha, 20},
    {"Data apertura", FT::Date}, {"Data chiusura", FT::Date}, {"Preventivo", FT::Number}, {"Acconti", FT::Number},
    {"CureFatte", FT::Number}, {"Sconto", FT::Short}, {"ScontoImporto", FT::Number}, {"Anam 1", FT::Short},
    {"Anam 2", FT::Short}, {"Anam 3", FT::Short}, {"Anam 4", FT::Short}, {"Note Anamnesi", FT::Alpha, 100},
    {"Mancanti", FT::Alpha, 52}, {"Clin_Scad", FT::Short}, {"Note Cliniche", FT::Memo, 40},
    {"Disattiva", FT::Short}, {"Prezziario", FT::Alpha, 30}, {"Grafico", FT::Alpha, 30}, {"PrevConv", FT::Number},
    {"Valuta", FT::Alpha, 1}};

// Starts with the same two Short fields as kCartelleAttese and kClinicaAttesa. Auto comes third
// here but fifth in kClinicaAttesa, so field numbers cannot be carried over from one layout to the
// other.
inline const std::vector<CampoAtteso> kContabilitaAttesa = {
    {"Codice Cliente", FT::Short}, {"Numero Cartella", FT::Short}, {"Auto", FT::Autoinc}, {"Tipo", FT::Short},
    {"Numero", FT::Alpha, 15}, {"Data", FT::Date}, {"Importo", FT::Money}, {"Descrizione", FT::Memo, 40},
    {"Cassa Banca", FT::Short}, {"Dottore", FT::Alpha, 2}, {"Importo Tasse", FT::Money}, {"DataScad", FT::Date},
    {"Conto", FT::Alpha, 4}, {"DescrMov", FT::Alpha, 15}, {"ImportoIva", FT::Money}, {"ImportoRA", FT::Money},
    {"Pagato", FT::Logical}, {"InScadenza", FT::Logical}, {"ConIva", FT::Logical}, {"ConRA", FT::Logical},
    {"Suffisso", FT::Alpha, 3}, {"Intestazione", FT::Alpha, 20}, {"Banca di giro", FT::Short},
    {"Cognome", FT::Alpha, 25}, {"Nome", FT::Alpha, 25}, {"Indirizzo", FT::Alpha, 40}, {"Citta", FT::Alpha, 30},
    {"CAP", FT::Alpha, 5}, {"Provincia", FT::Alpha, 2}, {"CF", FT::Alpha, 16}, {"Parentela", FT::Alpha, 15},
    {"ScanDoc", FT::Graphic}, {"Valuta", FT::Alpha, 1}, {"FattConv", FT::Alpha, 1}};

// Auto stands after Terapia, so a shortened table made with primi has the Autoinc field only from
// n = 5 on; n = 4 ends at Terapia.
inline const std::vector<CampoAtteso> kClinicaAttesa = {
    {"Codice Cliente", FT::Short}, {"Numero Cartella", FT::Short}, {"Dente", FT::Alpha, 23},
    {"Terapia", FT::Alpha, 5}, {"Auto", FT::Autoinc}, {"Progressivo", FT::Short}, {"Descrizione", FT::Alpha, 60},
    {"Fatto", FT::Short}, {"Prezzo", FT::Number}, {"Data", FT::Date}, {"Dottore", FT::Alpha, 2},
    {"Tempo", FT::Alpha, 3}, {"Eta", FT::Short}, {"Sesso", FT::Alpha, 1}, {"Colore", FT::Long}, {"Link", FT::Short},
    {"Tipo", FT::Alpha, 2}, {"Stato", FT::Short}, {"DataFatto", FT::Date}, {"Convenzione", FT::Logical},
    {"Valuta", FT::Alpha, 1}, {"Note", FT::Alpha, 30}};
// clang-format on

// The session of one test on a folder of its own, removed afterwards.
class SessioneDiProva : public ::testing::Test
{
protected:
    // Builds the folder tree first and starts the session last, so that a test body finds both
    // ready. The folder name is new for each test, which keeps tests running side by side apart.
    void SetUp() override
    {
        cartella_ = clinora::test::uniqueTempPath("clinora-tabelle");
        for (const char* sotto : {"dati/clinica", "dati/cartelle", "dati/contab", "codici"})
            std::filesystem::create_directories(cartella_ / sotto);
        session_ = clinora::test::startTestSession(cartella_ / "lock", cartella_ / "privata");
        // A failure here skips the test body, but googletest still calls TearDown, which then
        // passes on an empty session_.
        ASSERT_TRUE(session_);
    }
    void TearDown() override
    {
        // The session has to stop before the folder goes, because its lock and private paths lie
        // inside that folder.
        clinora::test::stopTestSession(session_);
        clinora::test::removeFolder(cartella_);
    }

    // The pointer is borrowed: session_ keeps the ownership, so it must not be deleted or used
    // after TearDown.
    engine::Session* db() { return session_.get(); }
    // Expects a relative path: "codici/x.db" gives that file inside the test's folder, whereas an
    // absolute path would replace the folder altogether.
    std::string percorso(const std::string& relativo) const { return (cartella_ / relativo).string(); }
    const std::filesystem::path& cartella() const { return cartella_; }

    // A table whose fields are `campi` (numbered in order) with `indici`.
    void creaTabella(const std::string& p, const std::vector<CampoAtteso>& campi,
                     const std::vector<IndiceAtteso>& indici = {})
    {
        // The description is put together in memory and handed over in one call, so the indexes
        // are created with the table and not added to it later.
        engine::TableDesc d;
        d.path = p;
        for (const CampoAtteso& c : campi) {
            engine::FieldDesc f;
            f.name = c.nome;
            f.type = c.tipo;
            f.width = c.larghezza;
            d.fields.push_back(f);
        }
        for (const IndiceAtteso& i : indici) {
            engine::IndexDesc x;
            x.name = i.nome;
            x.fields = i.campi;
            x.primary = i.primario;
            x.unique = i.unico;
            d.indexes.push_back(x);
        }
        // ASSERT_EQ needs a function returning void, and it leaves only this helper: the calling
        // test goes on after a failure unless it checks for one itself.
        ASSERT_EQ(db()->createTable(d, false), 0) << engine::lastError().text;
    }
    // The first `n` fields of a layout.
    static std::vector<CampoAtteso> primi(const std::vector<CampoAtteso>& campi, std::size_t n)
    {
        // n must not exceed campi.size(), since the end iterator is computed without a check. n =
        // 0 gives an empty list.
        return {campi.begin(), campi.begin() + static_cast<std::ptrdiff_t>(n)};
    }

    std::vector<engine::FieldDesc> campiDi(const std::string& p)
    {
        std::vector<engine::FieldDesc> out;
        // EXPECT_EQ and not ASSERT_EQ, because this function returns a value; after a failure the
        // caller gets whatever out holds.
        EXPECT_EQ(db()->fieldDescriptors(p, &out), 0);
        return out;
    }
    std::vector<engine::IndexDesc> indiciDi(const std::string& p)
    {
        std::vector<engine::IndexDesc> out;
        EXPECT_EQ(db()->indexDescriptors(p, &out), 0);
        return out;
    }

    // Every row of a table in its primary order, read through a fresh cursor.
    std::vector<engine::Record> righe(const std::string& p)
    {
        // Rows come back as copies, so they stay usable after the cursor is released on return and
        // after the table changes.
        std::vector<engine::Record> out;
        std::unique_ptr<engine::Cursor> c;
        EXPECT_EQ(db()->openTable(p, &c), 0) << engine::lastError().text;
        // A failed open has already been recorded above; returning here avoids using a null
        // cursor.
        if (!c) return out;
        engine::Record r = c->makeRecord();
        // The same record is filled again at each step and copied into the result. The first
        // nonzero result ends the walk.
        while (c->next(&r) == 0)
            out.push_back(r);
        return out;
    }

private:
    std::filesystem::path cartella_;
    // Empty until SetUp has run; declared after cartella_, so it is destroyed before it.
    std::unique_ptr<engine::Session> session_;
};

} // namespace clinora::dbkit::test
