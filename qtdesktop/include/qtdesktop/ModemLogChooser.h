#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

class QListWidget;
class QWidget;

namespace qtdesktop {

// Modem log files that are likely on this machine, existing ones only: the log the connection
// hooks of this program write, then the system's ppp logs.
std::vector<std::filesystem::path> likelyModemLogs(const std::vector<std::filesystem::path>& candidates);
std::vector<std::filesystem::path> defaultModemLogCandidates();

// The modem log chooser of both programs: a dialog titled with the prompt, listing the log in use
// first (whether or not it is a likely one, so that OK keeps it) and then the likely files, with a
// browse button. The log in use is selected; without one, the first likely file.
class ModemLogChooserDialog : public QDialog {
    Q_OBJECT
public:
    ModemLogChooserDialog(const QString& prompt, const QString& current,
                          const std::vector<std::filesystem::path>& files, QWidget* parent = nullptr);
    // The selected file's full path, or "" when none is.
    QString chosenPath() const;

private:
    void browse();
    QListWidget* m_files;
};

// Asks with the chooser, created for this one question. `current` is the log in use ("" when none).
// Answers a full path, or "" when the user chose nothing; the settings are the caller's to write.
std::string chooseModemLog(QWidget* owner, const std::string& prompt, const std::string& current);

} // namespace qtdesktop
