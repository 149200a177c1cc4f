#include "forms/HelpWindow.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

namespace kvl {

namespace {

// Closes on Escape and Ctrl+W, as a help window does. The text has a caret the arrow
// keys move line by line, so a screen reader reads where it stands; H and Shift+H
// select the next and the previous heading.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser() { setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool ctrlW = event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier;
        if (event->key() == Qt::Key_Escape || ctrlW || event->matches(QKeySequence::Close)) {
            close();
            return;
        }
        if (event->key() == Qt::Key_H && (event->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
            SelectHeading(event->modifiers() & Qt::ShiftModifier ? HeadingStep::Back : HeadingStep::On);
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }

private:
    enum class HeadingStep { On, Back };

    // Selects the heading after (or before) the caret's line; at the last one the
    // selection stays where it is.
    void SelectHeading(HeadingStep step)
    {
        const QTextBlock here = textCursor().block();
        QTextBlock block = step == HeadingStep::On ? here.next() : here.previous();
        while (block.isValid() && block.blockFormat().headingLevel() == 0)
            block = step == HeadingStep::On ? block.next() : block.previous();
        if (!block.isValid())
            return;
        QTextCursor heading(block);
        heading.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        setTextCursor(heading);
        ensureCursorVisible();
    }
};

QPointer<QTextBrowser> helpWindow;

} // namespace

QString HelpAnchor(int context)
{
    switch (context) {
    case HelpReadSettings:
        return "read-settings";
    case HelpWriteSettings:
        return "write-settings";
    case HelpDownload:
        return "download";
    case HelpTechnicalSupport:
        return "technical-support";
    default:
        return "contents";
    }
}

void ShowHelp(const QString& helpFile, int context)
{
    if (!helpWindow) {
        helpWindow = new HelpBrowser();
        helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        helpWindow->setWindowTitle("KVL Help");
        helpWindow->setOpenExternalLinks(true);
        helpWindow->resize(760, 620);
    }
    if (QFileInfo(helpFile).isFile()) {
        QUrl page = QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath());
        page.setFragment(HelpAnchor(context));
        helpWindow->setSource(page);
        helpWindow->scrollToAnchor(HelpAnchor(context));
    } else {
        helpWindow->setSource(QUrl());
        helpWindow->setPlainText("The help file " + helpFile + " could not be found.");
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

QUrl ShownHelpPage()
{
    return helpWindow ? helpWindow->source() : QUrl();
}

} // namespace kvl
