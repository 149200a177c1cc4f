/*
 * Test double for `CommSurface` that stores the latest value of every call in public fields, so
 * tests can assert on what the link routines displayed. `SetMessage` also keeps the full history
 * in `messages`. `RequestClose` counts its calls and sets `CloseRequested` on the shared
 * `CommMembers`, as a real close request would.
 */
#pragma once
// A CommSurface that records what the link routines show, for tests.

#include "device/core/CommMembers.h"
#include "device/core/CommSurface.h"

#include <QStringList>

#include <map>
#include <set>

namespace kvl::test {

class RecordingSurface : public CommSurface {
public:
    explicit RecordingSurface(CommMembers& members) : members_(members) {}

    void SetMessage(const QString& text) override
    {
        message = text;
        messages << text;
    }
    void SetMessageColor(int color) override { messageColor = color; }
    void SetProgress(int percent, const QString& caption) override
    {
        progress = percent;
        progressCaption = caption;
    }
    // `hidden` holds only the keys whose last call asked to hide them; showing a key removes it
    // again.
    void ShowBarItem(const QString& key, bool visible) override
    {
        if (visible)
            hidden.erase(key);
        else
            hidden.insert(key);
    }
    void SetBarItemText(const QString& key, const QString& text) override { barTexts[key] = text; }
    void SetListItemText(int key, const QString& text) override { listTexts[key] = text; }
    // Progress text is stored in the same map as item text, so the later of the two calls wins.
    void SetListItemProgress(int key, const QString& text) override { listTexts[key] = text; }
    void SetListItemState(int key, int state) override { listStates[key] = state; }
    void SetListItemEnabled(int key, bool enabled) override { listEnabled[key] = enabled; }
    // Besides counting, this writes to the referenced `CommMembers`, which the test owns and which
    // must outlive this surface.
    void RequestClose() override
    {
        ++closeRequests;
        members_.CloseRequested = true;
    }

    QString message;
    QStringList messages;
    // A value of -1 marks that no colour or progress has been set yet.
    int messageColor = -1;
    int progress = -1;
    QString progressCaption;
    std::set<QString> hidden;
    std::map<QString, QString> barTexts;
    std::map<int, QString> listTexts;
    std::map<int, int> listStates;
    std::map<int, bool> listEnabled;
    int closeRequests = 0;

private:
    CommMembers& members_;
};

} // namespace kvl::test
