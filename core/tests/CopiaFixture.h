// Shared by the copy and merge tests: two archives on a temporary folder, a whole patient written
// straight into an archive's tables, a picture of everything an archive holds (to tell that nothing
// changed), and the closing and reopening of the engine around a child process, which must start with
// no engine state of its parent.
#pragma once

#include "core/AnStruct.h"
#include "core/tests/ArchivioFixture.h"
#include "platform/engine/Blob.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace clinora::core::test {

class CopiaFixture : public ArchivioFixture
{
protected:
    // Every row of every table of archive `n`, as text, field by field (BLOBs whole), in a fixed order.
    std::vector<std::string> fotografia(short n)
    {
        std::vector<std::string> out;
        TCursori& arch = a(n);
        int t = 0;
        for (engine::Cursor* c : arch.Tutti()) {
            ++t;
            Cursore k;
            EXPECT_EQ(c->clone(&k), 0);
            EXPECT_EQ(k->resetRange(), engine::rc::Ok);
            EXPECT_EQ(k->setToBegin(), engine::rc::Ok);
            engine::Record r = k->makeRecord();
            while (k->next(&r) == 0) {
                std::string riga = std::to_string(t) + ":";
                for (int f = 1; f <= r.fieldCount(); ++f) {
                    std::string v;
                    if (engine::isBlob(r.field(f)->type)) {
                        std::unique_ptr<engine::Blob> b;
                        std::int64_t size = 0;
                        if (k->openBlob(f, engine::BlobMode::ReadOnly, &b) == 0 && b->size(&size) == 0 &&
                            size) {
                            EXPECT_EQ(b->read(0, size, &v), engine::rc::Ok);
                        }
                    } else {
                        bool blank = true;
                        EXPECT_EQ(r.getString(f, &v, &blank), engine::rc::Ok);
                        if (blank) v = "<>";
                    }
                    riga += v + "|";
                }
                out.push_back(riga);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // A patient with a recall, a photo, folders with notes, movements with descriptions and clinical
    // entries in each folder.
    void pazienteCompleto(short n, const std::string& cognome, std::int64_t codice,
                          const std::vector<int>& cartelle)
    {
        TCursori& arch = a(n);
        riga(*arch.CursoreAn, {{1, cognome},
                               {2, std::string("Anna")},
                               {3, codice},
                               {4, std::string("Via Roma 1")},
                               {kCampoInRichiamo, std::int64_t{1}},
                               {kCampoMotivoRichiamo, std::string("Controllo")},
                               {kCampoFoto, engine::Bytes{std::string("JPEG\0foto", 9)}},
                               {47, std::string("ssoAnn123")}});
        for (int c : cartelle) {
            riga(*arch.CursoreCartelle, {{1, codice},
                                         {2, std::int64_t{c}},
                                         {3, std::string("Conservativa")},
                                         {6, 100.0 * (c + 1)},
                                         {18, std::string("{\\rtf1 note ") + std::to_string(c) + "}"}});
            riga(*arch.CursoreContab, {{1, codice},
                                       {2, std::int64_t{c}},
                                       {4, std::int64_t{0}},
                                       {7, 50.0},
                                       {8, "Acconto cartella " + std::to_string(c)}});
            clinica(*arch.CursoreClinica, codice, c, "11");
            clinica(*arch.CursoreClinica, codice, c, "21");
        }
    }

    // The folder numbers of `codice` in archive `n`, in key order.
    std::vector<int> cartelleDi(short n, std::int64_t codice)
    {
        std::vector<int> out;
        Cursore k;
        EXPECT_EQ(a(n).CursoreCartelle->clone(&k), 0);
        EXPECT_EQ(k->resetRange(), engine::rc::Ok);
        engine::Record r = k->makeRecord();
        while (k->next(&r) == 0) {
            std::int32_t c = 0, f = 0;
            EXPECT_EQ(r.getInt(1, &c), engine::rc::Ok);
            EXPECT_EQ(r.getInt(2, &f), engine::rc::Ok);
            if (c == codice) out.push_back(f);
        }
        return out;
    }

    // Closes the archives, the session and the engine (a child must not share them) and opens them
    // again after.
    void chiudiTutto()
    {
        percorsi_.clear();
        for (const auto& arch : fileDB_->Archivi)
            percorsi_.push_back(arch->Percorso);
        fileDB_.reset();
        db_ = nullptr;
        session_.reset();
        engine::Engine::close();
    }
    void riapri(const std::string& utente = "prova")
    {
        ASSERT_EQ(engine::Engine::open(), 0);
        engine::SessionOptions o;
        o.lockFolder = root_ / "lock";
        o.privateFolder = root_ / "privata";
        o.user = utente;
        engine::Result r = 0;
        session_ = engine::Session::start(o, &r);
        ASSERT_TRUE(session_) << r;
        ASSERT_EQ(session_->openDatabase(), 0);
        db_ = session_.get();
        fileDB_ = std::make_unique<TFileDB>(&db_);
        for (const std::string& p : percorsi_)
            ASSERT_TRUE(fileDB_->AggiungiFileDB(p));
    }

    // Runs `lavoro` in a child process on freshly opened archives; answers how the child ended
    // (waitpid status). The parent's archives are open again afterwards.
    template <class F> int nelFiglio(F&& lavoro)
    {
        chiudiTutto();
        const pid_t pid = ::fork();
        if (pid == 0) {
            riapri("figlio");
            if (::testing::Test::HasFatalFailure()) ::_exit(3);
            lavoro();
            ::_exit(0);
        }
        int stato = 0;
        ::waitpid(pid, &stato, 0);
        riapri();
        return stato;
    }

    std::vector<std::string> percorsi_;
};

} // namespace clinora::core::test
