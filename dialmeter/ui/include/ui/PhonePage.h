#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QVariantAnimation;

namespace ui {

struct MainContext;

// The "Phone option" page: the phone tariff list, its unlocking panel and the fee boxes.
class PhonePage : public QWidget {
    Q_OBJECT
public:
    PhonePage(MainContext& context, QWidget* parent);

    void loadFields();
    // The monthly fee as a search reloads it.
    void refreshMonthlyFee();
    void fillFeeList();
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
    QString m_lastMonthlyFee;
    QString m_lastCallRate;
    int m_lastPhoneFreeTime = 0;
};

} // namespace ui
