// Shared by the tests of the book's frame and its dialogs: the agenda fixture with a private runtime
// folder (the frame's address for other programs), a client that opens its group's agendas as every
// client does and records the commands the frame passes it, and helpers that write groups of agendas
// into "agenda.ini" and read the settings back.
#pragma once

#include "agenda/ClienteAgenda.h"
#include "agenda/FileDBAg.h"
#include "agenda/tests/AgendaFixture.h"
#include "platform/ipc/tests/IpcTestSupport.h"
#include "platform/profile/IniFile.h"

#include <map>
#include <string>
#include <vector>

namespace clinora::agenda::test {

// What the clients of a test were asked.
struct RegistroClienti
{
    int costruiti = 0;
    int aggiornamenti = 0;
    std::vector<int> comandi;
    std::vector<std::string> gruppi; // GruppoCorrente as each client was built
    std::vector<std::pair<std::int64_t, std::int64_t>> ricerche;
};

class ClienteProva final : public ClienteVuoto
{
public:
    explicit ClienteProva(RegistroClienti& r) : r_(r)
    {
        ++r_.costruiti;
        r_.gruppi.push_back(GruppoCorrente);
        comandi_.addRange(301, 312, [this](int c) {
            r_.comandi.push_back(c);
            Agende().Corrente = c - 301;
        });
        for (int c : {109, 118})
            comandi_.add(c, [this, c] { r_.comandi.push_back(c); });
    }
    void AggiornaAgende() override { ++r_.aggiornamenti; }
    void CercaAppuntPaziente(std::int64_t w, std::int64_t l) override { r_.ricerche.push_back({w, l}); }
    const rtfedit::CommandTable& Comandi() const override { return comandi_; }

private:
    RegistroClienti& r_;
    rtfedit::CommandTable comandi_;
};

class CorniceFixture : public AgendaFixture
{
protected:
    void SetUp() override
    {
        AgendaFixture::SetUp();
        DatabaseAgende = db_;
        ColoriAgende = ColoriAppuntamenti = kColoriPredefiniti;
        AltezzaCella = 0;
        precedente_ = InstallaCreatoreCliente(
            [this](SDIDecFrame&) { return std::make_unique<ClienteProva>(clienti_); });
    }
    void chiudiTutto() override
    {
        Agende().ChiudiTutto();
        Agende().Corrente = 0;
        InstallaCreatoreCliente(std::move(precedente_));
        DatabaseAgende = nullptr;
    }

    // Groups in "[Gruppi]" order, each with its agendas (a table each, made here), plus `altro`.
    void gruppi(const std::vector<std::pair<std::string, std::vector<std::string>>>& g,
                const std::string& altro = "")
    {
        std::string ini;
        if (!g.empty() && !(g.size() == 1 && g.front().first.empty())) {
            ini += "[Gruppi]\n";
            for (const auto& [nome, agende] : g)
                ini += nome + "=\n";
        }
        for (const auto& [nome, agende] : g) {
            ini += "[" + (nome.empty() ? std::string("Agenda") : nome) + "]\n";
            for (const std::string& a : agende) {
                if (!std::filesystem::exists(tabella(a + ".db"))) creaAgenda(a + ".db");
                ini += a + "=" + a + ".db\n";
            }
        }
        scrivi("agenda.ini", ini + altro);
    }
    profile::IniFile agendaIni() const { return profile::IniFile(root_ / "agenda.ini"); }
    std::vector<std::pair<std::string, std::string>> voci(const std::string& sezione) const
    {
        return agendaIni().entries(sezione);
    }

    ipctest::RuntimeSandbox runtime_;
    RegistroClienti clienti_;
    CreatoreCliente precedente_;
};

} // namespace clinora::agenda::test
