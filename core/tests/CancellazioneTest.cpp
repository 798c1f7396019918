// A patient's delete killed half-way: the child process has deleted the rows of every table and waits to
// commit when it dies; the archive must hold the patient whole afterwards, and the delete can be made
// again.
#include "core/tests/CopiaFixture.h"
#include "tests/support/Figlio.h"

#include <fcntl.h>

#include <chrono>
#include <thread>

namespace clinora::core::test {
namespace {

// The byte ranges of SQLite's locks on a database file (rollback journal): a writer takes the pending
// byte before it waits for the readers to leave, who hold the shared range.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

class CancellazioneTest : public CopiaFixture
{
protected:
    void SetUp() override
    {
        CopiaFixture::SetUp();
        n_ = creaEApri("ROSSI");
        pazienteCompleto(n_, "Rossi", 1, {0, 1, 2});
        for (int i = 0; i < 300; ++i) // enough chart entries to span many pages
            clinica(*a(n_).CursoreClinica, 1, i % 3, std::to_string(11 + i % 8));
        pazienteCompleto(n_, "Verdi", 2, {0});
    }
    short n_ = 0;
};

TEST_F(CancellazioneTest, APatientDeleteKilledBeforeItsCommitLeavesThePatientWhole)
{
    const std::vector<std::string> prima = fotografia(n_);
    chiudiTutto();
    // A reader of the registry file keeps the child's commit waiting once every delete has run.
    const std::string registro = archivio("ROSSI");
    const int fd = ::open(registro.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct flock lettura = {};
    lettura.l_type = F_RDLCK;
    lettura.l_whence = SEEK_SET;
    lettura.l_start = kSharedFirst;
    lettura.l_len = kSharedSize;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lettura), 0);

    {
        clinora::test::Figlio f([&](int su, int) {
            riapri("figlio");
            if (::testing::Test::HasFatalFailure()) return 3;
            clinora::test::scriviByte(su, 'p');
            const bool fatto = fileDB_->CancellaPaziente(n_, 1);
            clinora::test::scriviByte(su, fatto ? 's' : 'n');
            return 0;
        });
        ASSERT_TRUE(f.avviato());
        ASSERT_EQ(f.risposta(), 'p');
        // Waits, with a generous limit, until the child holds the pending byte of the registry.
        bool inAttesa = false;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!inAttesa && std::chrono::steady_clock::now() < limite) {
            struct flock prova = {};
            prova.l_type = F_WRLCK;
            prova.l_whence = SEEK_SET;
            prova.l_start = kPendingByte;
            prova.l_len = 1;
            ASSERT_EQ(::fcntl(fd, F_GETLK, &prova), 0);
            inAttesa = prova.l_type == F_WRLCK;
            if (!inAttesa) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(inAttesa) << "the child never reached its commit";
        f.uccidi();
    }
    ::close(fd);
    riapri();
    EXPECT_EQ(fotografia(n_), prima);
    // The archive is sound: the delete is made afterwards, and only the patient goes.
    ASSERT_TRUE(fileDB_->CancellaPaziente(n_, 1));
    const std::vector<std::string> dopo = fotografia(n_);
    EXPECT_LT(dopo.size(), prima.size());
    EXPECT_FALSE(dopo.empty()); // Verdi stays
}

} // namespace
} // namespace clinora::core::test
