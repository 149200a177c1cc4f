#pragma once
// Long work that lets events in while it runs (behind a progress window, or while the
// download window transfers) makes the program busy: until it ends, no command outside
// the window that shows the wait may start, and what the work uses stays as it is. The
// one who runs the work holds a BusyScope for its duration; the window's gate
// (platform/widgets/WorkGate.h) holds the commands that come meanwhile.

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace kvl {

class BusyScope {
public:
    // word: what a held command says ("Please wait: ..."); window: the window of the wait,
    // whose own controls stay live (nullptr: none yet, SetWindow names it).
    BusyScope(QString word, QObject* window);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    void SetWord(const QString& word) { word_ = word; }
    void SetWindow(QObject* window);

private:
    friend class Busy;
    QString word_;
    // The wait's window and the windows that came up over it while it ran (its questions).
    std::vector<QPointer<QObject>> windows_;
};

// The innermost long work running: nested work holds the windows of the outer work too.
class Busy {
public:
    static bool Now();
    // The innermost work's word; empty when none runs.
    static QString Word();
    // The windows whose controls stay live now (the innermost work's).
    static std::vector<QObject*> LiveWindows();
    // A window that came up over the innermost work's wait: its own controls stay live.
    static void AddLiveWindow(QObject* window);
};

} // namespace kvl
