// The scripted user interface: queued answers, recorded requests, and the failures it reports.
#include "platform/ui/scripted/ScriptedUi.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace clinora::ui;

namespace {

// The failure messages that `f` reports, kept away from the running test.
std::vector<std::string> failuresOf(const std::function<void()>& f)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Failures raised on this thread while f runs go to results. The reporter is destroyed
        // with the inner scope, so normal reporting is back before the messages are read.
        f();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

bool contains(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

} // namespace

// Two queued answers are taken first in, first out, one through the messageBox helper and one
// through current().messageBox, so both routes must reach the same object.
TEST(ScriptedUi, AnswersInOrderAndRecordsEveryBox)
{
    ScriptedUi ui;
    // expect() takes the caption first and the text second, the reverse of the messageBox helper
    // below. answer() queues a reply without saying what the box must show.
    ui.expect("Attenzione", "Salvare le modifiche?", Answer::No).answer(Answer::Retry);
    EXPECT_EQ(messageBox("Salvare le modifiche?", "Attenzione", Icon::Question, Buttons::YesNoCancel),
              Answer::No);
    Box box;
    box.text = "Disco pieno";
    box.caption = "Errore";
    box.icon = Icon::Error;
    box.buttons = Buttons::RetryCancel;
    box.toFront = true;
    EXPECT_EQ(current().messageBox(box), Answer::Retry);

    // An assertion that stops the test, because the indexing below needs both entries.
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].caption, "Attenzione");
    EXPECT_EQ(ui.boxes()[0].icon, Icon::Question);
    EXPECT_EQ(ui.boxes()[1].buttons, Buttons::RetryCancel);
    EXPECT_TRUE(ui.boxes()[1].toFront);
    // An answer still queued here would also be reported as a failure when ui is destroyed.
    EXPECT_EQ(ui.pendingAnswers(), 0u);
}

// Construction installs the object and destruction puts back the one it replaced, so nested
// instances must end in reverse order, as these scopes make them do.
TEST(ScriptedUi, InstallsWhileAliveAndRestoresThePreviousOne)
{
    // Compared by address at the end, so the test holds whatever was current when it began.
    Ui* before = &current();
    {
        ScriptedUi outer;
        EXPECT_EQ(&current(), &outer);
        {
            ScriptedUi inner;
            EXPECT_EQ(&current(), &inner);
        }
        EXPECT_EQ(&current(), &outer);
    }
    EXPECT_EQ(&current(), before);
}

TEST(ScriptedUi, UnexpectedBoxFailsShowingCaptionAndTextAndIsRefused)
{
    ScriptedUi ui;
    // Starts as Ok, which the box also offers, so finding Cancel afterwards proves that the call
    // supplied the value.
    Answer got = Answer::Ok;
    const auto failures = failuresOf(
        [&] { got = messageBox("Il file non esiste", "Errore apertura", Icon::Error, Buttons::OkCancel); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(contains(failures[0], "Errore apertura")) << failures[0];
    EXPECT_TRUE(contains(failures[0], "Il file non esiste")) << failures[0];
    EXPECT_EQ(got, Answer::Cancel);
    EXPECT_EQ(ui.boxes().size(), 1u) << "an unexpected box is still recorded";
}

// Each case sets one field of the expectation, against the same box, and must produce one failure.
// The closing part shows that fields left unset are not compared: it gives no caption, text or
// buttons and still passes.
TEST(ScriptedUi, MismatchedExpectationFails)
{
    struct Case
    {
        const char* name;
        BoxExpectation expectation;
        // What the failure message has to contain: the expected value for caption, text and
        // fragment, otherwise words naming what did not match.
        const char* fragment;
    };
    BoxExpectation wrongCaption;
    wrongCaption.caption = "Avvertenza";
    BoxExpectation wrongText;
    wrongText.text = "Altro testo";
    BoxExpectation missingFragment;
    missingFragment.textContains = "inesistente";
    BoxExpectation wrongIcon;
    wrongIcon.icon = Icon::Warning;
    BoxExpectation wrongButtons;
    wrongButtons.buttons = Buttons::YesNo;
    BoxExpectation answerNotOffered;
    // The box is shown with OkCancel, so Yes is an answer the user could not have given.
    answerNotOffered.answer = Answer::Yes;
    const Case cases[] = {
        {"caption", wrongCaption, "Avvertenza"},      {"text", wrongText, "Altro testo"},
        {"fragment", missingFragment, "inesistente"}, {"icon", wrongIcon, "icon"},
        {"buttons", wrongButtons, "buttons"},         {"answer", answerNotOffered, "not a button"},
    };
    for (const auto& c : cases) {
        // Destroyed at the end of each pass, outside failuresOf. A mismatched expectation must
        // therefore be used up by its box, or the leftover check would fail the real test.
        ScriptedUi ui;
        ui.expect(c.expectation);
        // Yes is not among the OkCancel buttons, so it can only survive if the call returned it or
        // never assigned got.
        Answer got = Answer::Yes;
        const auto failures = failuresOf([&] {
            got = messageBox("La cartella esiste", "Attenzione", Icon::Information, Buttons::OkCancel);
        });
        ASSERT_EQ(failures.size(), 1u) << c.name;
        EXPECT_TRUE(contains(failures[0], c.fragment)) << c.name << ": " << failures[0];
        EXPECT_NE(got, Answer::Yes) << c.name << ": only offered answers come back";
    }

    ScriptedUi ui;
    BoxExpectation good;
    good.textContains = "cartella";
    good.icon = Icon::Information;
    good.answer = Answer::Cancel;
    ui.expect(good);
    // The inner EXPECT_EQ is intercepted too, so a wrong answer shows up as a non-empty list
    // rather than as a failure of its own.
    EXPECT_TRUE(failuresOf([&] {
                    EXPECT_EQ(
                        messageBox("La cartella esiste", "Attenzione", Icon::Information, Buttons::OkCancel),
                        Answer::Cancel);
                }).empty());
}

// Leftovers are reported by the destructor, so ui has to live and die inside the lambda for
// failuresOf to catch them.
TEST(ScriptedUi, AnswersLeftOverAtTheEndFailTheTest)
{
    const auto failures = failuresOf([] {
        ScriptedUi ui;
        ui.expect("Attenzione", "Mai mostrato");
        // Two leftovers of the same kind are counted in one message, which is why three failures
        // are expected and not four.
        ui.queueOpenFile("/tmp/x").queueOpenFile("/tmp/y");
        // Has no matching end, so the wait depth is still 1 when ui is destroyed.
        ui.beginWait();
    });
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_TRUE(contains(failures[0], "Mai mostrato")) << failures[0];
    EXPECT_TRUE(contains(failures[1], "2 answer(s)")) << failures[1];
    EXPECT_TRUE(contains(failures[2], "wait cursor")) << failures[2];
}

TEST(ScriptedUi, DialogsTakeQueuedAnswersPerKindAndRecordRequests)
{
    ScriptedUi ui;
    // The 1 comes back as filterIndex. A queued cancel takes its own place in the queue of its
    // kind: the first openFile gets the path, the second gets an empty result.
    ui.queueOpenFile("/dati/ROSSI.db", 1)
        .queueCancel(Dialog::OpenFile)
        .queueSaveFile("/tmp/export.xls")
        .queueFolder("/dati")
        .queueInput("Rossi")
        .queueCancel(Dialog::Input);
    FontRecord font{"DejaVu Sans", 12, 700, true, false, false, 0, Colour{255, 0, 0}};
    ui.queueFont(font);
    PrintSettings print;
    print.copies = 2;
    print.range = PageRange::Pages;
    print.fromPage = 2;
    print.toPage = 3;
    ui.queuePrint(print);
    PrintSettings page;
    page.orientation = Orientation::Landscape;
    ui.queuePageSetup(page);

    FileRequest open;
    open.caption = "Apri archivio";
    open.filters = {{"Archivi", {"*.db"}}, {"Tutti i file", {"*"}}};
    // The save answer is not taken before the open answers: the queues are per kind.
    EXPECT_EQ(current().saveFile({}).value().path, "/tmp/export.xls");
    const auto chosen = current().openFile(open);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, "/dati/ROSSI.db");
    EXPECT_EQ(chosen->filterIndex, 1);
    EXPECT_FALSE(current().openFile(open));
    EXPECT_EQ(current().chooseFolder({}).value(), "/dati");
    // The second member is the label, checked below in the recorded request.
    EXPECT_EQ(current().inputText({"Ricerca", "Cognome", "", false, {}}).value(), "Rossi");
    EXPECT_FALSE(current().inputText({}));
    EXPECT_EQ(current().chooseFont({}).value(), font);
    EXPECT_EQ(current().printDialog({}).value(), print);
    EXPECT_EQ(current().pageSetup({}).value(), page);

    // The cancelled call is recorded as well, so two openFile calls leave two requests.
    ASSERT_EQ(ui.openFileRequests().size(), 2u);
    EXPECT_EQ(ui.openFileRequests()[0].caption, "Apri archivio");
    EXPECT_EQ(ui.openFileRequests()[0].filters.size(), 2u);
    EXPECT_EQ(ui.inputRequests()[0].label, "Cognome");
}

// With no saveFile answer queued, the call reports one failure that quotes the request's caption,
// and returns an empty optional as if the user had cancelled.
TEST(ScriptedUi, UnexpectedDialogFailsAndIsCancelled)
{
    ScriptedUi ui;
    std::optional<FileChoice> got;
    FileRequest request;
    request.caption = "Salva lettera";
    const auto failures = failuresOf([&] { got = current().saveFile(request); });
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(contains(failures[0], "Salva lettera")) << failures[0];
    EXPECT_FALSE(got);
}

// chooseColour changes the request passed to it. Slot 0 goes from 255,255,255 to 10,20,30 with the
// first answer, then keeps that value through the cancel and through an answer that brings no
// custom colours.
TEST(ScriptedUi, ColourDialogWritesBackTheCustomColours)
{
    ScriptedUi ui;
    std::array<Colour, kCustomColours> defined{};
    defined[0] = Colour{10, 20, 30};
    ui.queueColour(Colour{1, 2, 3}, defined).queueCancel(Dialog::Colour).queueColour(Colour{4, 5, 6});

    ColourRequest request;
    request.custom.fill(Colour{255, 255, 255});
    EXPECT_EQ(current().chooseColour(request).value(), (Colour{1, 2, 3}));
    EXPECT_EQ(request.custom[0], (Colour{10, 20, 30}));
    // The recorded copy must be taken before the answer is written back, or it would show 10,20,30
    // here.
    EXPECT_EQ(ui.colourRequests()[0].custom[0], (Colour{255, 255, 255})) << "the request is kept as it came";
    EXPECT_FALSE(current().chooseColour(request));
    EXPECT_EQ(request.custom[0], (Colour{10, 20, 30}));
    EXPECT_EQ(current().chooseColour(request).value(), (Colour{4, 5, 6}));
    EXPECT_EQ(request.custom[0], (Colour{10, 20, 30})) << "no custom answer leaves them alone";
}

TEST(ScriptedUi, WaitCursorNestsAndStatusAndClipboardAreKept)
{
    ScriptedUi ui;
    {
        WaitCursor outer;
        WaitCursor inner;
        // waitDepth is the number of wait cursors open now, while waitCount below is the total
        // ever begun: after the scope they are 0 and 2.
        EXPECT_EQ(ui.waitDepth(), 2);
    }
    EXPECT_EQ(ui.waitDepth(), 0);
    EXPECT_EQ(ui.waitCount(), 2);

    current().setStatus(StatusField::Message, "Paziente chiuso per timeout");
    current().setStatus(StatusField::Text2, "12");
    EXPECT_EQ(current().status(StatusField::Message), "Paziente chiuso per timeout");
    // A field that was never set reads as an empty string.
    EXPECT_EQ(current().status(StatusField::Text1), "");
    EXPECT_EQ(current().status(StatusField::Text2), "12");

    ClipboardContent content;
    content.text = "3 codici";
    // The zero byte in the middle checks that the data is kept by length and not cut short like a
    // C string.
    content.items.push_back({"application/x-clinora-codici", Bytes{1, 2, 0, 3}});
    EXPECT_TRUE(current().setClipboard(content));
    EXPECT_EQ(current().clipboardText().value(), "3 codici");
    EXPECT_EQ(current().clipboardData("application/x-clinora-codici").value(), (Bytes{1, 2, 0, 3}));
    EXPECT_FALSE(current().clipboardData("application/x-clinora-altro"));
    // No item was added under text/plain, so this format must be derived from content.text.
    EXPECT_TRUE(current().clipboardHas("text/plain"));
    EXPECT_FALSE(current().clipboardHas("image/png"));
}
