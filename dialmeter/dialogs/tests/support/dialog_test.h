#pragma once

#include "testsupport/FakeClock.h"
#include "testsupport/QtTestSupport.h"
#include "testsupport/RecordingDesktop.h"
#include "testsupport/SettingsFile.h"

#include "winglue/Desktop.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// A settings file of its own for each test, the desktop recorded, and a way to find a control
// by its name.
class DialogTest : public SettingsFileTest {
protected:
    template <class T> static T* control(QWidget* form, const char* name) {
        return testsupport::control<T>(form, name);
    }
    static void click(QWidget* form, const char* name) { control<QAbstractButton>(form, name)->click(); }
    // A value as the settings file holds it now.
    std::string stored(const std::string& section, const std::string& key) {
        return ini.ReadINI(section, key);
    }
    bool hasSection(const std::string& section) {
        return file().find("[" + section + "]") != std::string::npos;
    }

    testsupport::RecordingDesktop desktop;
};
