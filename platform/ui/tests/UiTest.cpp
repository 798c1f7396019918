// The headless default and the shared helpers of the user-interface layer.
#include "platform/ui/Ui.h"

#include <gtest/gtest.h>

#include <utility>

using namespace clinora::ui;

namespace {

// A minimal implementation: only the box, everything else from the refusing defaults.
class CountingUi final : public Ui
{
public:
    int boxes = 0;
    // Yes whatever the buttons are. The headless default answers No to a YesNo box, so the result
    // tells which implementation handled it.
    Answer messageBox(const Box&) override
    {
        ++boxes;
        return Answer::Yes;
    }
};

} // namespace

// The first answer in that order which the box offers is the refusal. YesNo has no Cancel, so it
// gives No; YesNoCancel has both and gives Cancel.
TEST(Ui, RefusalIsCancelThenNoThenAbortThenOk)
{
    const std::pair<Buttons, Answer> cases[] = {
        {Buttons::Ok, Answer::Ok},
        {Buttons::OkCancel, Answer::Cancel},
        {Buttons::YesNo, Answer::No},
        {Buttons::YesNoCancel, Answer::Cancel},
        {Buttons::RetryCancel, Answer::Cancel},
        {Buttons::AbortRetryIgnore, Answer::Abort},
    };
    // The number printed on failure identifies the row of the table.
    for (const auto& [buttons, expected] : cases)
        EXPECT_EQ(refusal(buttons), expected) << static_cast<int>(buttons);
}

TEST(Ui, HeadlessDefaultRefusesBoxesAndDialogs)
{
    // install returns what was installed before, so null proves that the headless default was
    // already in use. Otherwise the test stops here.
    ASSERT_EQ(install(nullptr), nullptr) << "another test left an implementation installed";
    EXPECT_EQ(messageBox("Salvare le modifiche?", "Attenzione", Icon::Question, Buttons::YesNoCancel),
              Answer::Cancel);
    EXPECT_EQ(messageBox("Continuare?", "Attenzione", Icon::Question, Buttons::YesNo), Answer::No);
    // Without icon and buttons arguments the helper shows a plain Ok box, the one set whose
    // refusal is Ok.
    EXPECT_EQ(messageBox("Fatto", "Informazioni"), Answer::Ok);

    Ui& ui = current();
    EXPECT_FALSE(ui.openFile({}));
    EXPECT_FALSE(ui.saveFile({}));
    EXPECT_FALSE(ui.chooseFolder({}));
    ColourRequest colour;
    // A marker value in an arbitrary slot, to notice any write to the array.
    colour.custom[3] = Colour{1, 2, 3};
    EXPECT_FALSE(ui.chooseColour(colour));
    EXPECT_EQ(colour.custom[3], (Colour{1, 2, 3})) << "a refused dialog leaves the custom colours alone";
    EXPECT_FALSE(ui.chooseFont({}));
    EXPECT_FALSE(ui.printDialog({}));
    EXPECT_FALSE(ui.pageSetup({}));
    EXPECT_FALSE(ui.inputText({}));
    EXPECT_FALSE(ui.setClipboard(ClipboardContent{std::string("x"), {}, {}}));
    EXPECT_FALSE(ui.clipboardText());
    {
        WaitCursor wait;
    } // must simply do nothing
}

TEST(Ui, InstallReturnsThePreviousAndNullRestoresTheDefault)
{
    // Both live on the stack and are installed by pointer, so install(nullptr) below has to take
    // them out before they are destroyed.
    CountingUi a, b;
    EXPECT_EQ(install(&a), nullptr);
    EXPECT_EQ(messageBox("t", "c", Icon::None, Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(install(&b), &a);
    EXPECT_EQ(&current(), &b);
    EXPECT_EQ(install(nullptr), &b);
    // No is the headless refusal; b would have answered Yes, and its count stays 0.
    EXPECT_EQ(messageBox("t", "c", Icon::None, Buttons::YesNo), Answer::No);
    EXPECT_EQ(a.boxes, 1);
    EXPECT_EQ(b.boxes, 0);
}

TEST(Ui, ColourConvertsToAndFromTheStoredNumber)
{
    // The stored number is 0x00BBGGRR.
    constexpr Colour c = Colour::fromColorRef(0x00336699);
    // The lowest byte, 0x99, is red and the third, 0x33, is blue. Swapping them would stop the
    // build.
    static_assert(c.red == 0x99 && c.green == 0x66 && c.blue == 0x33);
    EXPECT_EQ(c.colorRef(), 0x00336699u);
    // Only the low 24 bits survive the round trip, so 0xFF000000 becomes 0.
    EXPECT_EQ(Colour::fromColorRef(0xFF000000u).colorRef(), 0u) << "the top byte is not a colour";
    EXPECT_EQ((Colour{255, 255, 255}).colorRef(), 0x00FFFFFFu);
}

// The vectors are compared element by element, so a change of order fails as much as a missing
// button.
TEST(Ui, ButtonsComeInDisplayOrder)
{
    EXPECT_EQ(buttonsOf(Buttons::YesNoCancel),
              (std::vector<Answer>{Answer::Yes, Answer::No, Answer::Cancel}));
    EXPECT_EQ(buttonsOf(Buttons::AbortRetryIgnore),
              (std::vector<Answer>{Answer::Abort, Answer::Retry, Answer::Ignore}));
}
