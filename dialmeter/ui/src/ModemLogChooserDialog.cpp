/*
 * Lets the user pick a modem log from a list of usual places or from the file system.
 * QtModemLogChooser::Choose drives it: defaultModemLogCandidates names the places, likelyModemLogs
 * keeps those that exist, and the dialog lists them. The answer is whatever row is current, so
 * browse adds its file as a row before accepting, and chosenPath reads that row. An empty string
 * means that nothing was chosen.
 */
#include "ui/ModemLogChooserDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <system_error>

namespace ui {

namespace fs = std::filesystem;

std::vector<fs::path> likelyModemLogs(const std::vector<fs::path>& candidates) {
    std::vector<fs::path> found;
    for (const fs::path& file : candidates) {
        std::error_code error;
        // The error_code overload does not throw, so a missing or unreadable place merely counts
        // as no file. Equal paths are kept once, at their first position.
        if (fs::is_regular_file(file, error) && std::find(found.begin(), found.end(), file) == found.end())
            found.push_back(file);
    }
    return found;
}

std::vector<fs::path> defaultModemLogCandidates() {
    std::vector<fs::path> candidates;
    fs::path home = QDir::homePath().toStdString();
    // An unset or empty XDG_STATE_HOME adds nothing. Set to the usual ~/.local/state, it yields
    // the same path as the next entry, and likelyModemLogs drops the repeat.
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

ModemLogChooserDialog::ModemLogChooserDialog(const QString& prompt, const std::vector<fs::path>& files,
                                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ModemLogChooser"));
    setWindowTitle(prompt);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("lstFiles"));
    for (const fs::path& file : files)
        m_files->addItem(QString::fromStdString(file.string()));
    // Preselecting the first row lets OK work at once, which makes the order of the candidates an
    // order of preference.
    if (m_files->count() > 0)
        m_files->setCurrentRow(0);
    layout->addWidget(m_files);
    if (files.empty()) {
        auto* none = new QLabel(
            QStringLiteral("No modem log was found on this computer; choose one with Browse."), this);
        none->setObjectName(QStringLiteral("lblNoLogs"));
        none->setWordWrap(true);
        layout->addWidget(none);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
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
    QListWidgetItem* item = m_files->currentItem();
    // An empty list has no current row, and OK then gives an empty path.
    return item ? item->text() : QString();
}

void ModemLogChooserDialog::browse() {
    QString file = QFileDialog::getOpenFileName(this, windowTitle(), QStringLiteral("/var/log"),
                                                QStringLiteral("Log files (*.log *.txt);;All files (*)"));
    if (file.isEmpty())
        return;
    auto* item = new QListWidgetItem(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    // The row must exist and be current before accept, because chosenPath returns the current row.
    m_files->insertItem(0, item);
    m_files->setCurrentItem(item);
    accept();
}

std::string QtModemLogChooser::Choose(const std::string& prompt) {
    ModemLogChooserDialog dialog(QString::fromStdString(prompt), likelyModemLogs(defaultModemLogCandidates()),
                                 m_owner);
    // Cancel gives the same empty string as OK on an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosenPath().toStdString();
}

} // namespace ui
