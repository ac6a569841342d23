#pragma once

#include "engine/LocaleConventions.h"
#include "settings/NumberBox.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QVariantAnimation;

namespace settings {
struct FeeEntry;
}

namespace ui {

struct MainContext;

// The "Phone option" page: the phone tariff list, its unlocking panel and the fee boxes.
class PhonePage : public QWidget {
    Q_OBJECT
public:
    PhonePage(MainContext& context, QWidget* parent);

    // What the fee boxes hold and remember while the page is not built yet.
    struct Fields {
        explicit Fields(const engine::LocaleConventions& locale);
        QString monthlyFee, phoneFreeTime;
        settings::NumberBox monthlyFeeRule;
        settings::NumberBox phoneFreeTimeRule{settings::freeTimeRule()};
    };
    // Loading and a search's reload without the page: each assignment that changes a box's text
    // runs what the box's change handler does.
    static void loadFields(MainContext& context, Fields& fields);
    static void refreshMonthlyFee(MainContext& context, Fields& fields);
    // Takes over the texts and remembered values of the boxes without running their handlers.
    void restoreFields(const Fields& fields);

    void loadFields();
    // The monthly fee as a search reloads it.
    void refreshMonthlyFee();
    void fillFeeList();
    void fillFeeList(const std::vector<settings::FeeEntry>& entries);
    QTreeWidget* feeList() const { return m_feeList; }

    void chkChangeOption_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDel_Click();
    void cmdApply2_Click();
    void cmdCancel2_Click();

private:
    void txtMonthlyFee_Change();
    void txtCallRate_Change();
    void txtPhoneFreeTime_Change();
    void clearEntryInputs();
    void setPanelHeight(int twips);
    bool editing() const;

    MainContext& m_context;
    QTreeWidget* m_feeList;
    QWidget* m_picAdd;
    QWidget* m_picEdit;
    QWidget* m_picPhoneFee;
    QCheckBox* m_chkChangeOption;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdEdit;
    QLineEdit* m_txtMonthlyFee;
    QLineEdit* m_txtPhoneFreeTime;
    QLineEdit* m_txtCallRate;
    QComboBox* m_cmbCategory;
    QTimeEdit* m_timeFrom;
    QTimeEdit* m_timeTo;
    QVariantAnimation* m_unroll;
    settings::NumberBox m_monthlyFeeRule;
    settings::NumberBox m_callRateRule;
    settings::NumberBox m_phoneFreeTimeRule{settings::freeTimeRule()};
};

} // namespace ui
