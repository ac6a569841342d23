#pragma once

#include "settings/NumberBox.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QTreeWidget;

namespace settings {
struct IspAccount;
}

namespace ui {

struct MainContext;

// The "General option" page: modem log file, log strings, decimals, provider free time and the
// provider account list.
class GeneralPage : public QWidget {
    Q_OBJECT
public:
    GeneralPage(MainContext& context, QWidget* parent);

    // What the text boxes hold and remember while the page is not built yet.
    struct Fields {
        QString modemlogDir, connectStr, disconnectStr, dateFormat, decNumber, freeTime;
        settings::NumberBox decNumberRule{settings::decimalsRule()};
        settings::NumberBox freeTimeRule{settings::freeTimeRule()};
    };
    // Loading and a search's reload without the page: each assignment that changes a box's text
    // runs what the box's change handler does.
    static void loadFields(MainContext& context, Fields& fields);
    static void refreshFields(MainContext& context, Fields& fields);
    // Takes over the texts and remembered values of the boxes without running their handlers.
    void restoreFields(const Fields& fields);

    // The text boxes as stored; each assignment runs the box's change handler.
    void loadFields();
    // The modem log path, the log strings and the decimals, as a search reloads them.
    void refreshFields();
    // The account list from [ISP1]..[ISPn], the whole-number part of each amount.
    void fillAccounts();
    void fillAccounts(const std::vector<settings::IspAccount>& accounts);
    QString dateFormat() const;

    void cmdApply_Click();
    void cmdCancel_Click();
    void cmdBrowsedir_Click();
    void cmdISPFee_Click(int index);
    void cmdPreConnect_Click();
    // Opens the budget dialog, window-modal.
    void cmdBudget_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The log strings as stored: what Cancel brings back.
    void showLogStrings();
    void txtDecNumber_Change();
    void txtFreeTime_Change();
    void deleteSelectedAccounts();

    MainContext& m_context;
    QTreeWidget* m_ispFee;
    QLineEdit* m_txtConnectStr;
    QLineEdit* m_txtDisconnectStr;
    QLineEdit* m_txtDateFormat;
    QLineEdit* m_txtFreeTime;
    QLineEdit* m_txtModemlogDir;
    QLineEdit* m_txtDecNumber;
    settings::NumberBox m_decNumberRule{settings::decimalsRule()};
    settings::NumberBox m_freeTimeRule{settings::freeTimeRule()};
};

} // namespace ui
