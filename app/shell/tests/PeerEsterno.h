// A stand-in for one of the outside programs in the tests: its window (the program's window class)
// and, for the programs that serve conversations, its service with the program's topics. It records
// every transaction and message it gets as one line, and answers as the programs do: commands, pokes
// and notice loops are accepted (a loop may be refused on purpose), the busy query gets `occupato`,
// and a command may be held so that the test decides when (or whether) it is answered.
//
// Lines: "execute <topic>: <bytes>", "poke <topic> <item> <format>: <bytes>", "advise <topic> <item>
// <format>", "unadvise <topic> <item> <format>", "message <number> <wParam> <lParam> from <class>",
// "close", "front". Bytes are recorded exactly, terminating zero included.
#pragma once

#include "platform/ipc/DdeServer.h"
#include "platform/ipc/Endpoint.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace clinora::shell::test {

class PeerEsterno
{
public:
    PeerEsterno(std::string classe, std::string servizio = {}, std::vector<std::string> argomenti = {})
    {
        if (!servizio.empty()) {
            server_ = std::make_unique<ipc::DdeServer>(servizio);
            for (const std::string& a : argomenti)
                server_->addTopic(a, argomento(a));
        }
        finestra_ = std::make_unique<ipc::Endpoint>(std::move(classe));
        finestra_->onMessage([this](const ipc::Message& m) -> std::int64_t {
            registra("message " + std::to_string(m.number) + " " + std::to_string(m.wParam) + " " +
                     std::to_string(m.lParam) + " from " + (m.sender ? m.sender->windowClass : "-"));
            if (alMessaggio) alMessaggio(m);
            return m.number == 1026 ? occupato : 0;
        });
        finestra_->onClose([this] {
            registra("close");
            if (allaChiusura) allaChiusura();
        });
        finestra_->onFront([this](const std::string&) { registra("front"); });
    }

    PeerEsterno(const PeerEsterno&) = delete; // its handlers hold its address
    PeerEsterno& operator=(const PeerEsterno&) = delete;

    // Sends a notice of `voce` with `dati` to every loop on it.
    int Avvisa(const std::string& argomento, const std::string& voce, std::string dati)
    {
        voci_[voce] = std::move(dati);
        return server_ ? server_->postAdvise(argomento, voce) : 0;
    }

    // Answers the held commands, oldest first; false when none was held.
    bool Rispondi(bool accetta = true)
    {
        if (trattenuti_.empty()) return false;
        ipc::DdeAnswer a = std::move(trattenuti_.front());
        trattenuti_.erase(trattenuti_.begin());
        a(accetta);
        return true;
    }
    std::size_t Trattenuti() const { return trattenuti_.size(); }
    std::size_t Conversazioni() const { return server_ ? server_->conversationCount() : 0; }

    std::vector<std::string> ricevuti;
    bool trattieni = false;                           // hold every command's answer
    bool rifiutaAvvisi = false;                       // refuse notice loops
    std::int64_t occupato = 0;                        // the answer to the busy query (WM_USER + 2)
    std::function<void(const std::string&)> registro; // also told of every line
    std::function<void(const ipc::Message&)> alMessaggio;
    std::function<void()> allaChiusura;

private:
    void registra(std::string riga)
    {
        if (registro) registro(riga);
        ricevuti.push_back(std::move(riga));
    }

    ipc::DdeTopic argomento(const std::string& a)
    {
        return ipc::DdeTopic{
            .execute = nullptr,
            .request = [this](std::string_view voce, std::string_view) -> std::optional<std::string> {
                const auto it = voci_.find(std::string(voce));
                if (it == voci_.end()) return std::nullopt;
                return it->second;
            },
            .poke =
                [this, a](std::string_view voce, std::string_view formato, std::string_view dati) {
                    registra("poke " + a + " " + std::string(voce) + " " + std::string(formato) + ": " +
                             std::string(dati));
                    return true;
                },
            .startAdvise =
                [this, a](std::string_view voce, std::string_view formato) {
                    registra("advise " + a + " " + std::string(voce) + " " + std::string(formato));
                    return !rifiutaAvvisi;
                },
            .stopAdvise =
                [this, a](std::string_view voce, std::string_view formato) {
                    registra("unadvise " + a + " " + std::string(voce) + " " + std::string(formato));
                },
            .executeLater =
                [this, a](std::string_view comando, ipc::DdeAnswer risposta) {
                    registra("execute " + a + ": " + std::string(comando));
                    if (trattieni)
                        trattenuti_.push_back(std::move(risposta));
                    else
                        risposta(true);
                },
        };
    }

    std::unique_ptr<ipc::DdeServer> server_;
    std::unique_ptr<ipc::Endpoint> finestra_;
    std::map<std::string, std::string> voci_;
    std::vector<ipc::DdeAnswer> trattenuti_;
};

} // namespace clinora::shell::test
