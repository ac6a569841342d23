/*
 * Lets the user pick a modem log from a list or with a file browser. chooseModemLog drives it: it
 * narrows the fixed candidates to files that exist, runs the dialog over them and returns the
 * chosen path, or an empty string when the dialog is cancelled. The list's current item carries
 * the choice: OK, a double click and Browse each accept the dialog with it, and chosenPath reads
 * it.
 */
#include "qtdesktop/ModemLogChooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace qtdesktop {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreachable path count as no file instead of
// throwing. The order is kept, and only equal paths are dropped: two links to one file both stay.
std::vector<fs::path> likelyModemLogs(const std::vector<fs::path>& candidates) {
    std::vector<fs::path> found;
    for (const fs::path& file : candidates) {
        std::error_code error;
        if (fs::is_regular_file(file, error) && std::find(found.begin(), found.end(), file) == found.end())
            found.push_back(file);
    }
    return found;
}

std::vector<fs::path> defaultModemLogCandidates() {
    std::vector<fs::path> candidates;
    fs::path home = QDir::homePath().toStdString();
    // An unset or empty variable is passed over. When it names .local/state in the home directory,
    // the next candidate is the same path again, and likelyModemLogs drops the repeat.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        candidates.push_back(fs::path(state) / "dialmeter" / "modem.log");
    candidates.push_back(home / ".local/state/dialmeter/modem.log");
    candidates.push_back("/var/log/dialmeter/modem.log");
    candidates.push_back("/var/log/ppp.log");
    candidates.push_back("/var/log/ppp/ppp.log");
    candidates.push_back("/var/log/messages");
    candidates.push_back("/var/log/syslog");
    return candidates;
}

ModemLogChooserDialog::ModemLogChooserDialog(const QString& prompt, const QString& current,
                                             const std::vector<fs::path>& files, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ModemLogChooser"));
    setWindowTitle(prompt);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(prompt, this);
    layout->addWidget(caption);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("lstFiles"));
    m_files->setAccessibleName(QStringLiteral("Modem log files"));
    caption->setBuddy(m_files);
    const QString inUse = current.trimmed();
    // The log in use heads the list without a check that it exists, and row 0 is selected below,
    // so OK pressed at once keeps the present choice.
    if (!inUse.isEmpty()) {
        auto* item = new QListWidgetItem(inUse, m_files);
        item->setToolTip(QStringLiteral("The modem log in use"));
    }
    for (const fs::path& file : files) {
        QString path = QString::fromStdString(file.string());
        if (path != inUse)
            m_files->addItem(path);
    }
    if (m_files->count() > 0)
        m_files->setCurrentRow(0);
    layout->addWidget(m_files);
    if (m_files->count() == 0) {
        auto* none = new QLabel(
            QStringLiteral("No modem log was found on this computer; choose one with Browse."), this);
        none->setObjectName(QStringLiteral("lblNoLogs"));
        none->setWordWrap(true);
        layout->addWidget(none);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // With ActionRole the button does not close the dialog by itself; browse calls accept once a
    // file is chosen.
    QPushButton* browse = buttons->addButton(QStringLiteral("&Browse..."), QDialogButtonBox::ActionRole);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &ModemLogChooserDialog::browse);
    connect(m_files, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(480, 260);
}

QString ModemLogChooserDialog::chosenPath() const {
    // An empty list has no current item, so OK then gives the caller the same empty string as
    // Cancel.
    QListWidgetItem* item = m_files->currentItem();
    return item ? item->text() : QString();
}

void ModemLogChooserDialog::browse() {
    // The file browser opens where the selected log lies, so that a log beside it is one click away.
    QString folder = QStringLiteral("/var/log");
    if (QString selected = chosenPath(); !selected.isEmpty() && QFileInfo(selected).absoluteDir().exists())
        folder = QFileInfo(selected).absolutePath();
    QString file = QFileDialog::getOpenFileName(this, windowTitle(), folder,
                                                QStringLiteral("Log files (*.log *.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    // A file already listed is selected where it stands; another goes to the top. Its item is made
    // without a parent, so that insertItem can place it, and the list then owns it.
    const QList<QListWidgetItem*> listed = m_files->findItems(path, Qt::MatchExactly);
    QListWidgetItem* item = listed.isEmpty() ? nullptr : listed.first();
    if (item == nullptr) {
        item = new QListWidgetItem(path);
        m_files->insertItem(0, item);
    }
    m_files->setCurrentItem(item);
    accept();
}

std::string chooseModemLog(QWidget* owner, const std::string& prompt, const std::string& current) {
    ModemLogChooserDialog dialog(QString::fromStdString(prompt), QString::fromStdString(current),
                                 likelyModemLogs(defaultModemLogCandidates()), owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenPath().toStdString();
}

} // namespace qtdesktop
