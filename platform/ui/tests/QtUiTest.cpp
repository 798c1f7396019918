// The Qt implementation, driven offscreen: each test lets the real dialog open and then works it the
// way a user would (through its widgets) from a timer.
#include "platform/ui/qt/QtUi.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

using namespace clinora::ui;
using clinora::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// Runs `act` on the modal dialog of type W as soon as it is up. Gives up after about ten seconds of
// event processing (and closes whatever is modal) so a broken dialog fails instead of hanging.
template <class W> void whenModal(std::function<void(W*)> act)
{
    // To be started before the call that opens the dialog, because that call returns only when the
    // dialog closes; the timer fires inside the dialog's own event loop. It has no parent, so both
    // ways out below stop and delete it.
    auto* timer = new QTimer;
    // The count lives behind a shared pointer because the lambda holds its captures as constant
    // copies and outlives this function.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal widget of another type counts as a miss like none at all, and the wait goes on.
        // Asking for QDialog takes whichever dialog is up.
        if (auto* w = qobject_cast<W*>(modal)) {
            // Stopped before `act` runs: `act` may open a dialog of its own, and in that event
            // loop a live timer would call it again. The timer is in the middle of its own signal,
            // hence deleteLater.
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (++*tries > 1000) {
            // Reached on miss 1001, which at 10 milliseconds each is about ten seconds.
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "The expected dialog did not open";
            // Closing the dialog lets the blocked call return, so the test can end with the
            // failure recorded. With no modal widget the cast gives null and nothing is closed.
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
        }
    });
    timer->start(10);
}

QPushButton* buttonOf(QMessageBox* box, QMessageBox::StandardButton b)
{
    // A QMessageBox makes its standard buttons as QPushButton but hands them out by their base
    // class. Ask only for a button that belongs to the set shown.
    return static_cast<QPushButton*>(box->button(b));
}

// A family with bold and slanted faces (Liberation Sans among the tests' fonts), so the dialog can keep them.
QString fullFamily()
{
    // Liberation Sans is taken without looking at its styles; otherwise the first family with a
    // bold slanted face. An empty result makes the font tests skip themselves.
    const QStringList families = QFontDatabase::families();
    if (families.contains("Liberation Sans")) return "Liberation Sans";
    for (const QString& family : families) {
        const QStringList styles = QFontDatabase::styles(family);
        if (styles.contains("Bold Italic") || styles.contains("Bold Oblique")) return family;
    }
    return {};
}

class QtUiTest : public ::testing::Test
{
protected:
    // Made anew for each test and destroyed with it, after the local variables of the test body
    // are gone.
    QtUi ui;
};

} // namespace

TEST_F(QtUiTest, InstallsItselfWhileAlive)
{
    // Compares addresses: current() must give this very object, because the status line test sets
    // texts through one and reads them through the other.
    EXPECT_EQ(&current(), &ui);
}

TEST_F(QtUiTest, BoxShowsCaptionPlainTextIconAndAnswersTheClickedButton)
{
    struct Case
    {
        Buttons buttons;
        QMessageBox::StandardButton click;
        Answer expected;
    };
    // The button clicked is often not the first of its set, so an answer that ignored the click
    // would be noticed.
    const Case cases[] = {
        {Buttons::Ok, QMessageBox::Ok, Answer::Ok},
        {Buttons::OkCancel, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::YesNo, QMessageBox::Yes, Answer::Yes},
        {Buttons::YesNoCancel, QMessageBox::No, Answer::No},
        {Buttons::RetryCancel, QMessageBox::Retry, Answer::Retry},
        {Buttons::AbortRetryIgnore, QMessageBox::Ignore, Answer::Ignore},
    };
    for (const auto& c : cases) {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
        Qt::TextFormat format = Qt::AutoText;
        // The lambda writes into the locals above by reference. That holds because it runs while
        // messageBox is still waiting, and the values are compared only after it has returned.
        whenModal<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            format = box->textFormat();
            buttonCount = static_cast<int>(box->buttons().size());
            // Comes last, since the click closes the box and everything to be read from it must
            // have been read by then.
            buttonOf(box, c.click)->click();
        });
        // Each lone carriage return becomes one line break, so the pair leaves an empty line,
        // while a carriage return with a line feed makes just one break. The tags must come
        // through as typed.
        const Answer got =
            messageBox("Riga uno\r\rRiga <b>due</b>\r\nfine", "Attenzione", Icon::Warning, c.buttons);
        EXPECT_EQ(got, c.expected) << static_cast<int>(c.buttons);
        EXPECT_EQ(caption, "Attenzione");
        EXPECT_EQ(text, "Riga uno\n\nRiga <b>due</b>\nfine");
        EXPECT_EQ(format, Qt::PlainText) << "outside text must not become markup";
        EXPECT_EQ(icon, QMessageBox::Warning);
        // One button is clicked in each case; the count shows that the box has neither more nor
        // fewer than the set asked for.
        EXPECT_EQ(static_cast<std::size_t>(buttonCount), buttonsOf(c.buttons).size());
    }
}

TEST_F(QtUiTest, DefaultButtonEscapeOwnerAndTopmost)
{
    QWidget owner;
    owner.show();
    Box box;
    box.text = "Convertire nel nuovo formato?";
    box.caption = "C:\\DATI\\ROSSI.DB";
    box.icon = Icon::Question;
    box.buttons = Buttons::YesNoCancel;
    // Counted from zero over Yes, No, Cancel, so 1 is No.
    box.defaultButton = 1;
    box.owner.widget = &owner;
    box.topmost = true;
    box.toFront = true;
    box.beep = true;

    bool defaultIsNo = false, ownedByOwner = false, onTop = false;
    whenModal<QMessageBox>([&](QMessageBox* mb) {
        defaultIsNo = mb->defaultButton() == mb->button(QMessageBox::No);
        ownedByOwner = mb->parentWidget() == &owner;
        onTop = mb->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        mb->reject(); // Escape / the close box
    });
    // No button was clicked, so Cancel here is the answer to a box closed by other means.
    EXPECT_EQ(ui.messageBox(box), Answer::Cancel);
    EXPECT_TRUE(defaultIsNo);
    EXPECT_TRUE(ownedByOwner);
    EXPECT_TRUE(onTop);

    // Enter presses the default button; an index out of range falls back to the first.
    box.defaultButton = 7;
    // Two buttons have the indexes 0 and 1, so 7 points at none and the default becomes Yes. The
    // box keeps its owner and other settings from the first part.
    box.buttons = Buttons::YesNo;
    whenModal<QMessageBox>([](QMessageBox* mb) { mb->defaultButton()->click(); });
    EXPECT_EQ(ui.messageBox(box), Answer::Yes);
}

TEST_F(QtUiTest, BoxFromAnotherThreadRunsOnTheApplicationThread)
{
    bool onGuiThread = false;
    // Called on the application's thread, so the timer belongs to an event loop that will run. It
    // has to be in place before the worker starts.
    whenModal<QMessageBox>([&](QMessageBox* mb) {
        onGuiThread = QThread::currentThread() == qApp->thread();
        buttonOf(mb, QMessageBox::Ok)->click();
    });
    // Read by the poll while the worker may be writing it, hence atomic. The answer itself can be
    // a plain variable: it is written before this flag is set and read only after the join.
    std::atomic<bool> done{false};
    Answer got = Answer::Cancel;
    std::thread worker([&] {
        got = messageBox("Dal lavoro in background", "Avviso", Icon::Information, Buttons::OkCancel);
        done = true;
    });
    // The application's thread must keep handling events, because the worker's box runs on it.
    // Joining the worker here at once would leave each thread waiting for the other.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done) loop.quit();
    });
    poll.start(5);
    loop.exec();
    // The loop has ended, so the worker has its answer and the join is short. It also makes the
    // answer visible to this thread.
    worker.join();
    EXPECT_EQ(got, Answer::Ok);
    EXPECT_TRUE(onGuiThread);
}

TEST_F(QtUiTest, OpenFileStartsInTheFolderWithTheFilterAndReturnsTheChoice)
{
    const TempFolder dir("clinora-ui");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // dialog lists the folder.
    std::ofstream(dir.path() / "a.bmp") << "x";
    std::ofstream(dir.path() / "nota.txt") << "x";
    FileRequest request;
    request.caption = "Scegli un file";
    request.folder = dir.path();
    request.filters = {{"Immagini bitmap", {"*.bmp"}}, {"Testi", {"*.txt", "*.rtf"}}};
    // Counted from zero: the second filter, the one nota.txt passes and a.bmp does not. The same
    // count is expected back with the choice.
    request.filterIndex = 1;

    QString title, filter, folder;
    whenModal<QFileDialog>([&](QFileDialog* d) {
        title = d->windowTitle();
        filter = d->selectedNameFilter();
        folder = d->directory().absolutePath();
        d->selectFile("nota.txt");
        // QFileDialog makes accept protected, while in QDialog it is public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = ui.openFile(request);
    ASSERT_TRUE(chosen);
    // Both sides are resolved first, so a temporary folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(fs::canonical(chosen->path), fs::canonical(dir.path() / "nota.txt"));
    EXPECT_EQ(chosen->filterIndex, 1);
    EXPECT_EQ(title, "Scegli un file");
    EXPECT_EQ(filter, "Testi (*.txt *.rtf)");
    EXPECT_EQ(fs::canonical(folder.toStdString()), fs::canonical(dir.path()));

    // The same request again, this time cancelled: the result is empty and not the file chosen
    // before.
    whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_FALSE(ui.openFile(request));
}

TEST_F(QtUiTest, SaveFileAddsTheDefaultSuffix)
{
    const TempFolder dir("clinora-ui");
    FileRequest request;
    request.folder = dir.path();
    request.filters = {{"Documenti RTF", {"*.rtf"}}};
    request.defaultSuffix = "rtf";
    whenModal<QFileDialog>([](QFileDialog* d) {
        // Named without an extension, so the one in the result can only come from the default
        // suffix.
        d->selectFile("lettera");
        static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = ui.saveFile(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path.filename(), "lettera.rtf");
    // The test does not create the chosen file, so only the folder it would go into is resolved
    // and compared.
    EXPECT_EQ(fs::weakly_canonical(chosen->path.parent_path()), fs::canonical(dir.path()));
}

TEST_F(QtUiTest, ChooseFolder)
{
    const TempFolder dir("clinora-ui");
    fs::create_directories(dir.path() / "dati");
    FolderRequest request;
    request.caption = "Cartella dati";
    request.folder = dir.path();
    whenModal<QFileDialog>([&](QFileDialog* d) {
        // Moves into a folder below the starting one, so giving back the folder of the request
        // unchanged would fail the test.
        d->setDirectory(QString::fromStdString((dir.path() / "dati").string()));
        static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = ui.chooseFolder(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(fs::canonical(*chosen), fs::canonical(dir.path() / "dati"));
}

TEST_F(QtUiTest, ColourDialogTakesAndGivesBackTheCustomColours)
{
    ColourRequest request;
    request.initial = Colour{0, 128, 0};
    // White everywhere but in slot 2, so the checks can tell a colour passed in, one added
    // meanwhile and one left alone.
    request.custom.fill(Colour{255, 255, 255});
    request.custom[2] = Colour{1, 2, 3};

    QColor shownAtStart, customSeen;
    whenModal<QColorDialog>([&](QColorDialog* d) {
        shownAtStart = d->currentColor();
        // Qt keeps the custom colours in one static table for the whole program, not in the
        // dialog. The request's colours must be in it when the dialog opens and be read back when
        // it closes.
        customSeen = QColorDialog::customColor(2);
        QColorDialog::setCustomColor(5, QColor(9, 8, 7)); // what "Add to custom colours" does
        d->setCurrentColor(QColor(200, 100, 50));
        d->accept();
    });
    EXPECT_EQ(ui.chooseColour(request).value(), (Colour{200, 100, 50}));
    EXPECT_EQ(shownAtStart, QColor(0, 128, 0));
    EXPECT_EQ(customSeen, QColor(1, 2, 3));
    EXPECT_EQ(request.custom[5], (Colour{9, 8, 7}));
    EXPECT_EQ(request.custom[0], (Colour{255, 255, 255}));

    // Cancel: no colour, but the custom colours defined meanwhile still come back.
    whenModal<QColorDialog>([](QColorDialog* d) {
        // The request still holds the colours of the first run, so slot 0 was white until here.
        QColorDialog::setCustomColor(0, QColor(4, 4, 4));
        d->reject();
    });
    EXPECT_FALSE(ui.chooseColour(request));
    EXPECT_EQ(request.custom[0], (Colour{4, 4, 4}));
}

TEST_F(QtUiTest, FontDialogWithEffectsReturnsFontAndColour)
{
    const QString family = fullFamily();
    if (family.isEmpty()) GTEST_SKIP() << "no font with bold and italic faces installed";
    FontRequest request;
    request.caption = "Carattere";
    request.initial = FontRecord{family.toStdString(), 10, 400, false, false, false, 0, Colour{0, 0, 0}};
    request.effects = true;

    // Waits for a plain QDialog because the font chooser sits inside an outer dialog, which also
    // holds the colour button and the OK button. The parts are found as its children.
    whenModal<QDialog>([&](QDialog* d) {
        auto* fonts = d->findChild<QFontDialog*>();
        ASSERT_TRUE(fonts);
        // The face as the user picks it in the list, by the name of its style.
        QFont f(family);
        f.setPointSize(14);
        f.setBold(true);
        f.setItalic(true);
        f.setUnderline(true);
        fonts->setCurrentFont(withStyleName(f));
        // Set up before the button is clicked, because the click opens the colour dialog and
        // returns only when that is closed. The outer timer has already stopped, so the two do not
        // get in each other's way.
        whenModal<QColorDialog>([](QColorDialog* c) {
            c->setCurrentColor(QColor(255, 0, 0));
            c->accept();
        });
        d->findChild<QPushButton*>("colour")->click();
        // Pressed when the colour dialog is gone, so the outer dialog closes with the new colour
        // already taken.
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    const auto chosen = ui.chooseFont(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->face, family.toStdString());
    EXPECT_EQ(chosen->points, 14);
    // The request asked for 400, so 700 shows that the bold face picked in the list was really
    // taken.
    EXPECT_EQ(chosen->weight, 700);
    EXPECT_TRUE(chosen->italic);
    EXPECT_TRUE(chosen->underline);
    EXPECT_EQ(chosen->colour, (Colour{255, 0, 0}));
}

TEST_F(QtUiTest, FontDialogWithoutEffectsKeepsThemAndCancelGivesNothing)
{
    const QString family = fullFamily();
    if (family.isEmpty()) GTEST_SKIP() << "no font with bold and italic faces installed";
    FontRequest request;
    // Underlined, not struck out, with a charset and a colour of its own: values the dialog does
    // not offer here and that must come back as they went in.
    request.initial = FontRecord{family.toStdString(), 11, 400, false, true, false, 238, Colour{1, 2, 3}};
    whenModal<QDialog>([&](QDialog* d) {
        auto* fonts = d->findChild<QFontDialog*>();
        QFont f = fonts->currentFont();
        // Turns both effects round inside the chooser. The result must still have those of the
        // request, not these.
        f.setUnderline(false);
        f.setStrikeOut(true);
        fonts->setCurrentFont(f);
        EXPECT_FALSE(d->findChild<QPushButton*>("colour"));
        d->accept();
    });
    const auto chosen = ui.chooseFont(request);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->underline);
    EXPECT_FALSE(chosen->strikeOut);
    EXPECT_EQ(chosen->charset, 238);
    EXPECT_EQ(chosen->colour, (Colour{1, 2, 3}));

    whenModal<QDialog>([](QDialog* d) { d->reject(); });
    EXPECT_FALSE(ui.chooseFont(request));
}

TEST_F(QtUiTest, FontDialogOpensOnTheGivenFaceWithItalianTexts)
{
    // Qt translates the style names it looks faces up by; the dialog must still find a bold italic face.
    const QString family = fullFamily();
    if (family.isEmpty()) GTEST_SKIP() << "no font with bold and italic faces installed";
    FontRequest request;
    request.initial = FontRecord{family.toStdString(), 12, 700, true, false, false, 0, Colour{0, 0, 0}};
    // Accepted untouched, so the font that comes back is the one the dialog opened on.
    whenModal<QDialog>([](QDialog* d) { d->accept(); });
    const auto chosen = ui.chooseFont(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->weight, 700);
    EXPECT_TRUE(chosen->italic);
    EXPECT_EQ(chosen->points, 12);
}

TEST_F(QtUiTest, PrintDialogOffersTheRangeAndReturnsTheSettings)
{
    PrintRequest request;
    request.settings.copies = 2;
    request.minPage = 1;
    request.maxPage = 4;
    bool rangeOffered = false;
    int min = 0, max = 0;
    whenModal<QPrintDialog>([&](QPrintDialog* d) {
        // Read while the dialog is open, since it no longer exists once the call has returned.
        rangeOffered = d->testOption(QAbstractPrintDialog::PrintPageRange);
        min = d->minPage();
        max = d->maxPage();
        d->accept();
    });
    const auto chosen = ui.printDialog(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->copies, 2);
    EXPECT_TRUE(rangeOffered);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 4);

    // The flag is still true from the first run, so the check at the end can pass only if the
    // second dialog was reached and had the option off.
    request.allowPageRange = false;
    whenModal<QPrintDialog>([&](QPrintDialog* d) {
        rangeOffered = d->testOption(QAbstractPrintDialog::PrintPageRange);
        d->reject();
    });
    EXPECT_FALSE(ui.printDialog(request));
    EXPECT_FALSE(rangeOffered);
}

// A PDF file is offered as a destination whether or not the system has a printer, and a file the
// dialog starts from is the one it gives back.
TEST_F(QtUiTest, PrintDialogOffersAPdfFileAndGivesItBack)
{
    PrintRequest request;
    // Only a destination for the dialog to start from; the test accepts the dialog and prints
    // nothing.
    request.settings.outputFile = "/tmp/clinora-lettera.pdf";
    bool fileOffered = false;
    whenModal<QPrintDialog>([&](QPrintDialog* d) {
        fileOffered = d->testOption(QAbstractPrintDialog::PrintToFile);
        d->accept();
    });
    const auto chosen = ui.printDialog(request);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(fileOffered);
    EXPECT_EQ(chosen->outputFile, request.settings.outputFile);
}

TEST_F(QtUiTest, PageSetupKeepsCopiesAndReturnsThePage)
{
    PrintRequest request;
    // Copies are no part of a page's setup, so the 4 must be carried over from the request to the
    // result.
    request.settings.copies = 4;
    request.settings.orientation = Orientation::Landscape;
    request.settings.margins = Margins{12, 12, 12, 12};
    whenModal<QPageSetupDialog>([](QPageSetupDialog* d) { d->accept(); });
    const auto chosen = ui.pageSetup(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->copies, 4);
    EXPECT_EQ(chosen->orientation, Orientation::Landscape);
    // Compared with a tolerance because the margins are fractional numbers that may be rounded on
    // their way through the dialog.
    EXPECT_NEAR(chosen->margins.left, 12, 0.01);
}

TEST_F(QtUiTest, InputText)
{
    InputRequest request{"Password", "Inserire la password", "", true, {}};
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString label;
    whenModal<QInputDialog>([&](QInputDialog* d) {
        echo = d->textEchoMode();
        label = d->labelText();
        // The accented letter shows that the text comes back as UTF-8, with a blank and a letter
        // outside ASCII intact.
        d->setTextValue("segreta è");
        d->accept();
    });
    EXPECT_EQ(ui.inputText(request).value(), "segreta è");
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(label, "Inserire la password");

    whenModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
    EXPECT_FALSE(ui.inputText(request));
}

TEST_F(QtUiTest, WaitCursorNests)
{
    // The override cursor belongs to the whole application. One left over from before would make
    // the check at the end meaningless, so the test stops here.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        WaitCursor outer;
        ASSERT_TRUE(QGuiApplication::overrideCursor());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // Ends at the next brace, so what follows sees the state after one start and one end
            // inside the outer one.
            WaitCursor inner;
        }
        EXPECT_TRUE(QGuiApplication::overrideCursor()) << "the inner end must not take the outer away";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(QtUiTest, StatusLineFieldsGoToTheirWidgets)
{
    current().setStatus(StatusField::Text1, "prima");
    QStatusBar bar;
    QLabel text1, text2;
    // The second label is left out on purpose: its text must be remembered by the object while the
    // label itself stays empty.
    ui.setStatusWidgets(&bar, &text1, nullptr);
    EXPECT_EQ(text1.text(), "prima") << "texts set before the widgets exist are shown when they come";
    current().setStatus(StatusField::Message, "Totale € 1.000,00");
    current().setStatus(StatusField::Text2, "7"); // no widget: only remembered
    EXPECT_EQ(bar.currentMessage(), "Totale € 1.000,00");
    EXPECT_EQ(text2.text(), "");
    EXPECT_EQ(current().status(StatusField::Text2), "7");
    // The bar and the labels are locals and go before the fixture's object does, so it must not be
    // left holding pointers to them.
    ui.setStatusWidgets(nullptr, nullptr, nullptr);
}

TEST_F(QtUiTest, ClipboardCarriesTextPrivateBytesAndImages)
{
    // Sides of different length, so width and height exchanged on the way would show.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));

    ClipboardContent content;
    content.text = "Prestazioni copiate: 2";
    // A zero and a 255 among the bytes: handling them as text would cut or change them.
    content.items.push_back({"application/x-clinora-codici", Bytes{0, 1, 2, 255}});
    content.imagePng = Bytes(png.begin(), png.end());
    ASSERT_TRUE(ui.setClipboard(content));
    EXPECT_EQ(ui.clipboardText().value(), "Prestazioni copiate: 2");
    EXPECT_EQ(ui.clipboardData("application/x-clinora-codici").value(), (Bytes{0, 1, 2, 255}));
    EXPECT_TRUE(ui.clipboardHas("application/x-clinora-codici"));
    EXPECT_TRUE(ui.clipboardHas("image/png"));
    EXPECT_FALSE(ui.clipboardHas("application/x-clinora-altro"));
    const auto back = ui.clipboardImagePng();
    ASSERT_TRUE(back);
    // The picture is decoded and compared by size and colour, not byte by byte, because the same
    // image may be encoded again on its way. PNG loses nothing, so the colour must be exact.
    QImage read;
    ASSERT_TRUE(read.loadFromData(back->data(), static_cast<int>(back->size()), "PNG"));
    EXPECT_EQ(read.size(), QSize(3, 2));
    EXPECT_EQ(read.pixelColor(1, 1), QColor(10, 20, 30));

    // Bytes that are no PNG are refused and the clipboard stays as it was.
    ClipboardContent bad;
    // A good text beside the bad image: the content is refused as a whole, so this text must not
    // reach the clipboard either.
    bad.text = "altro";
    bad.imagePng = Bytes{1, 2, 3};
    EXPECT_FALSE(ui.setClipboard(bad));
    EXPECT_EQ(ui.clipboardText().value(), "Prestazioni copiate: 2");

    ClipboardContent textOnly;
    textOnly.text = "solo testo";
    // New content takes the place of all the old, so the private bytes and the image set before
    // must be gone although this one names neither.
    ASSERT_TRUE(ui.setClipboard(textOnly));
    EXPECT_FALSE(ui.clipboardData("application/x-clinora-codici"));
    EXPECT_FALSE(ui.clipboardImagePng());
}
