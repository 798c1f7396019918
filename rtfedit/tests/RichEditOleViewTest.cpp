// The widget over the rich-text window, offscreen: the selection in step, the pop-up menu built from
// the model, and clipboard data taken only as RTF, pictures or text.
#include "TestSupport.h"

#include "platform/ui/scripted/ScriptedUi.h"
#include "rtfedit/views/RichEditOleView.h"

#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace clinora;
using namespace clinora::rtfedit;
namespace test = clinora::rtf::test;

TEST(RichEditOleView, CommandsActOnTheViewsSelectionAndMenusFollowTheModel)
{
    ui::ScriptedUi ui;
    TRichEditOle ole;
    RichEditOleView view(ole);
    // The text is set through the view and later read from `ole.document()`: the two share one
    // document.
    view.setPlainText("uno due");
    QTextCursor c = view.textCursor();
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    // The selection was made in the view alone, so the command has to bring the window's cursor in
    // step before it acts.
    ASSERT_TRUE(view.runCommand(cmd::FormatBold));
    EXPECT_EQ(test::formatOf(ole.document(), "due").fontWeight(), QFont::Bold);
    EXPECT_EQ(view.textCursor().selectedText(), "due");

    // The menu has the view as parent and a unique_ptr as owner. It is declared after the view, so
    // it is deleted first and leaves the parent's list, and is not deleted twice.
    std::unique_ptr<QMenu> menu(RichEditOleView::buildMenu(ole.GetContextMenu(), &view));
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Taglia", "Copia", "Incolla", "Incolla speciale", "Seleziona tutto",
                                  "Inserisci Oggetto", "Formato", "Allineamento"}));
    // Separators count as actions: three of them come before "Formato", which is therefore at 9
    // and not at 6.
    QMenu* format = menu->actions()[9]->menu();
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->actions()[0]->isChecked()); // bold, for the bold selection
    EXPECT_EQ(format->actions()[0]->data().toInt(), cmd::FormatBold);

    ole.setReadOnly(true);
    EXPECT_TRUE(view.isReadOnly());
}

TEST(RichEditOleView, DropsAndPastesTakeRtfPicturesOrTextOnly)
{
    ui::ScriptedUi ui;
    TRichEditOle ole;
    RichEditOleView view(ole);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/bin/sh")});
    // A foreign type beside the file link; neither may turn into RTF or a picture.
    files.setData("application/x-qt-windows-mime;value=\"Embedded Object\"", "MZ\x90");
    const PasteData none = RichEditOleView::pasteDataOf(files);
    EXPECT_FALSE(none.rtf || none.image);

    QMimeData rich;
    rich.setData(kRtfMime, "{\\rtf1\\ansi {\\i corsivo}}");
    rich.setText("corsivo");
    const PasteData d = RichEditOleView::pasteDataOf(rich);
    // Both forms are passed on; the italic found after the paste shows that the window preferred
    // the RTF.
    ASSERT_TRUE(d.rtf && d.text);
    ASSERT_TRUE(ole.paste(d));
    EXPECT_TRUE(test::formatOf(ole.document(), "corsivo").fontItalic());
}
