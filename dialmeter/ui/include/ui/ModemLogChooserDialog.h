#pragma once

#include "search/ModemLogChooser.h"

#include <QDialog>
#include <QStringList>

#include <filesystem>
#include <vector>

class QListWidget;
class QWidget;

namespace ui {

// Modem log files that are likely on this machine, existing ones only: the log the connection
// hooks of this program write, then the system's ppp logs.
std::vector<std::filesystem::path> likelyModemLogs(const std::vector<std::filesystem::path>& candidates);
std::vector<std::filesystem::path> defaultModemLogCandidates();

// The modem log chooser: a dialog titled with the prompt, listing the likely files, with a
// browse button. Answers one full path, or "" when the user chose nothing.
class ModemLogChooserDialog : public QDialog {
    Q_OBJECT
public:
    ModemLogChooserDialog(const QString& prompt, const std::vector<std::filesystem::path>& files,
                          QWidget* parent = nullptr);
    QString chosenPath() const;

private:
    void browse();
    QListWidget* m_files;
};

class QtModemLogChooser : public search::ModemLogChooser {
public:
    explicit QtModemLogChooser(QWidget* owner) : m_owner(owner) {}
    std::string Choose(const std::string& prompt) override;

private:
    QWidget* m_owner;
};

} // namespace ui
