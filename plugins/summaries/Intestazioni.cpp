/*
 * Keeps one cursor on the headers table together with posizione_, the place of the row it stands
 * on. Moves between rows go through vai, which counts from the top, and the reads and writes of
 * name and text act on the cursor's row once posizione_ is found not negative. When the table or
 * one of its two fields is missing, cursore_ stays null and posizione_ stays −1, which turns the
 * other calls away.
 */
#include "plugins/summaries/Intestazioni.h"

#include "platform/engine/Cursor.h"
#include "platform/engine/Record.h"
#include "platform/path/Path.h"
#include "platform/ui/Ui.h"

namespace clinora::summaries {

TIntestazioni::TIntestazioni(engine::Session& sessione, const std::string& cartella) : sessione_(sessione)
{
    const auto trovato = path::findNoCase(path::toNative(cartella), kTabellaIntestazioni);
    if (!trovato) return;
    std::unique_ptr<engine::Cursor> c;
    if (sessione_.openTable(trovato->string(), &c) != 0 || !c) return;
    engine::Record r;
    if (c->init(&r) != 0) return;
    campoNome_ = r.fieldNumber("Nome");
    campoTesto_ = r.fieldNumber("Intestazione");
    if (campoNome_ <= 0 || campoTesto_ <= 0) return;
    // The cursor is kept only once both fields are found, so an open object has valid field
    // numbers.
    cursore_ = std::move(c);
    vai(0);
}

TIntestazioni::~TIntestazioni() = default;

// A count that cannot be read is answered as 0, the same as an empty table.
int TIntestazioni::Conta() const
{
    std::int64_t n = 0;
    if (!cursore_ || cursore_->recordCount(&n) != 0) return 0;
    return static_cast<int>(n);
}

bool TIntestazioni::vai(int posizione)
{
    if (!cursore_) return false;
    const int conta = Conta();
    if (conta == 0) {
        posizione_ = -1;
        return false;
    }
    posizione = std::clamp(posizione, 0, conta - 1);
    // The walk starts before the first row, so place 2 takes three next calls.
    if (cursore_->setToBegin() != 0) return false;
    for (int i = 0; i <= posizione; ++i)
        if (cursore_->next() != 0) {
            posizione_ = -1;
            return false;
        }
    posizione_ = posizione;
    return true;
}

bool TIntestazioni::Precedente()
{
    return posizione_ > 0 && vai(posizione_ - 1);
}

bool TIntestazioni::Successivo()
{
    return posizione_ >= 0 && posizione_ + 1 < Conta() && vai(posizione_ + 1);
}

void TIntestazioni::Aggiorna()
{
    if (cursore_) (void)cursore_->reread(); // the walk below reads the rows as they are now
    // A place of −1 becomes 0, so a table that was empty shows its first row once it has one. If
    // rows have gone, vai clamps: place 9 with five rows left becomes 4.
    vai(std::max(posizione_, 0));
}

bool TIntestazioni::Aggiungi()
{
    if (!cursore_) return false;
    engine::Record r;
    if (cursore_->init(&r) != 0 || r.putString(campoNome_, "") != 0 || cursore_->append(r) != 0) return false;
    return vai(Conta() - 1);
}

bool TIntestazioni::Cancella()
{
    if (posizione_ < 0) return false;
    if (ui::messageBox("Cancellare l'intestazione \"" + Nome() + "\"?", "Conferma", ui::Icon::Question,
                       ui::Buttons::YesNo) != ui::Answer::Yes)
        return false;
    if (cursore_->remove() != 0) return false;
    // The same place now holds the following row. After the last of five is deleted, place 4 is
    // clamped to 3; after the only row, it becomes −1.
    vai(posizione_);
    return true;
}

std::string TIntestazioni::Nome() const
{
    if (posizione_ < 0) return {};
    engine::Record r;
    std::string nome;
    if (cursore_->getRecord(&r) != 0 || r.getString(campoNome_, &nome) != 0) return {};
    return nome;
}

bool TIntestazioni::SalvaNome(const std::string& nome)
{
    if (posizione_ < 0) return false;
    engine::Record r;
    return cursore_->getRecord(&r) == 0 && r.putString(campoNome_, nome) == 0 && cursore_->modify(r) == 0;
}

bool TIntestazioni::CaricaTesto(rtfedit::TRichEditOleDB& editor)
{
    if (posizione_ < 0) {
        // The editor is emptied so that the text of an earlier row does not stay in it.
        editor.document().clear();
        return false;
    }
    return editor.ReadBlob(campoTesto_, *cursore_);
}

bool TIntestazioni::SalvaTesto(rtfedit::TRichEditOleDB& editor)
{
    if (posizione_ < 0) return false;
    engine::Record r;
    if (cursore_->getRecord(&r) != 0) return false;
    return editor.WriteBlob(campoTesto_, sessione_, *cursore_, r);
}

} // namespace clinora::summaries
