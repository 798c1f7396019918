// Shared by the price-list tests: records in one line, and the three code dialogs answered by script
// (each queued answer fills the dialog's boxes as a user would and presses OK or Annulla), so the
// operations that run them can be driven without windows.
#pragma once

#include "core/CodicDialog.h"
#include "core/CodiciRec.h"
#include "core/IncollaDial.h"
#include "core/PercentualeDial.h"
#include "platform/ui/Dialogs.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace clinora::core::test {

// Builds a price-list record from plain values. The price is text with a decimal comma, as in the
// dialog's box, and the progressive number is an int narrowed to 16 bits, so tests can pass
// ordinary literals that fit.
inline TCodiciRec rec(std::string terapia, int progressivo, std::string descrizione, std::string prezzo,
                      std::string valuta = "E", std::string tipo = "CO")
{
    TCodiciRec r;
    r.Terapia = std::move(terapia);
    r.Progressivo = static_cast<std::int16_t>(progressivo);
    r.Descrizione = std::move(descrizione);
    r.Prezzo = std::move(prezzo);
    r.Valuta = std::move(valuta);
    r.Tipo = std::move(tipo);
    return r;
}

// Parallel to kNomiTipi: the code at an index has its name at the same index, so the two lists
// must keep the same length and order.
inline const std::vector<std::string> kCodiciTipi = {"CO", "PR", "IM"};
inline const std::vector<std::string> kNomiTipi = {"Conservativa", "Protesi", "Implantologia"};

// While an object of this class lives, its scoped handlers answer the three kinds of dialog. A
// dialog that is run reaches the rispondi for its type, which takes the front answer of that
// type's queue; an empty optional stands for Annulla. A dialog without a queued answer fails the
// test and is cancelled. The queues are separate, so the order is kept within one kind of dialog
// but not checked between kinds.
class DialoghiScritti
{
public:
    using Compila = std::function<void(TCodicDialog&)>;

    DialoghiScritti() = default;
    // Leftover answers mean that the code under test opened fewer dialogs than the test foresaw.
    ~DialoghiScritti()
    {
        EXPECT_TRUE(codici_.empty() && incolla_.empty() && percentuale_.empty())
            << "dialog answers left unused";
    }
    // The handlers capture this, so in a copy they would still answer from the original's queues.
    DialoghiScritti(const DialoghiScritti&) = delete;
    DialoghiScritti& operator=(const DialoghiScritti&) = delete;

    // The next code dialog gets `f` and OK.
    DialoghiScritti& codice(Compila f)
    {
        codici_.emplace_back(std::move(f));
        return *this;
    }
    // The next code dialog gets code, description and price, and OK.
    DialoghiScritti& codice(std::string terapia, std::string descrizione, std::string prezzo)
    {
        // Captured by copy, because the function runs later, when the parameters are gone. The
        // code is set just where the layout lets it be edited; in the attachment layout it is a
        // label.
        return codice([=](TCodicDialog& d) {
            if (d.siglaModificabile()) d.Terapia = terapia;
            d.Descrizione = descrizione;
            d.Prezzo = prezzo;
        });
    }
    DialoghiScritti& annullaCodice()
    {
        codici_.emplace_back(std::nullopt);
        return *this;
    }
    DialoghiScritti& incolla(std::string sigla)
    {
        incolla_.emplace_back(std::move(sigla));
        return *this;
    }
    DialoghiScritti& annullaIncolla()
    {
        incolla_.emplace_back(std::nullopt);
        return *this;
    }
    DialoghiScritti& percentuale(std::string testo, int arrotondamento)
    {
        percentuale_.emplace_back(std::make_pair(std::move(testo), arrotondamento));
        return *this;
    }
    DialoghiScritti& annullaPercentuale()
    {
        percentuale_.emplace_back(std::nullopt);
        return *this;
    }

    // What the code dialogs showed, in order. It is noted before the answer is looked up, so
    // cancelled and unexpected dialogs are listed too.
    std::vector<std::string> captions;
    std::vector<int> risorse;
    // The codes the paste dialogs proposed, taken before the answer overwrites them.
    std::vector<std::string> proposte;

private:
    bool rispondi(TCodicDialog& d)
    {
        captions.push_back(d.caption);
        risorse.push_back(d.risorsa());
        if (codici_.empty()) {
            ADD_FAILURE() << "code dialog not expected: " << d.caption;
            return false;
        }
        // Taken off the queue before it is used, so a dialog opened from within the answer would
        // get the next one.
        auto r = std::move(codici_.front());
        codici_.pop_front();
        if (!r) return false;
        (*r)(d);
        // OK goes through the dialog's own checks: an answer they refuse ends as false, just like
        // Annulla.
        return d.CanClose();
    }
    bool rispondi(TIncollaDial& d)
    {
        proposte.push_back(d.Sigla);
        if (incolla_.empty()) {
            ADD_FAILURE() << "paste dialog not expected";
            return false;
        }
        auto r = std::move(incolla_.front());
        incolla_.pop_front();
        if (!r) return false;
        d.Sigla = *r;
        return d.CanClose();
    }
    bool rispondi(TPercentualeDial& d)
    {
        if (percentuale_.empty()) {
            ADD_FAILURE() << "percentage dialog not expected";
            return false;
        }
        auto r = std::move(percentuale_.front());
        percentuale_.pop_front();
        if (!r) return false;
        d.Percentuale = r->first;
        d.Arrotondamento = r->second;
        return d.CanClose();
    }

    std::deque<std::optional<Compila>> codici_;
    std::deque<std::optional<std::string>> incolla_;
    std::deque<std::optional<std::pair<std::string, int>>> percentuale_;
    // Declared after the queues and lists, so the handlers are set up once these exist and are
    // removed before they are destroyed.
    const ui::ScopedDialog<TCodicDialog> dialogoCodice_{[this](TCodicDialog& d) { return rispondi(d); }};
    const ui::ScopedDialog<TIncollaDial> dialogoIncolla_{[this](TIncollaDial& d) { return rispondi(d); }};
    const ui::ScopedDialog<TPercentualeDial> dialogoPercentuale_{
        [this](TPercentualeDial& d) { return rispondi(d); }};
};

} // namespace clinora::core::test
