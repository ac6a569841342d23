#pragma once

#include "iconbar/Iconbar.h"
#include "iconbar/TrayHost.h"

#include <vector>

namespace iconbar {

// A notification area that only records what it was asked.
class RecordingTrayHost : public TrayHost {
public:
    struct Call {
        TrayOperation operation;
        qint64 icon; // the icon's handle, 0 for none
        QString tip;
    };
    void notify(TrayOperation operation, const QIcon& icon, const QString& tip) override {
        calls.push_back({operation, Iconbar::handleOf(icon), tip});
        if (operation != TrayOperation::Modify)
            shown = operation == TrayOperation::Add;
    }
    bool available() const override { return trayRunning; }
    // The tooltip the notification area shows now.
    QString tip() const { return calls.empty() ? QString() : calls.back().tip; }
    qint64 icon() const { return calls.empty() ? 0 : calls.back().icon; }

    std::vector<Call> calls;
    bool shown = false;
    bool trayRunning = true;
};

} // namespace iconbar
