#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace ui {

// The program's help viewer: the bundled help pages in a text browser, with the contents and
// the what's-this topics as anchors on them. Not modal; one per main window.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& helpDirectory, QWidget* parent = nullptr);

    // Shows the contents (topic 0) or a topic's place on the pages, and brings the window up.
    void showTopic(int topic);
    QTextBrowser* browser() const { return m_browser; }

private:
    QString m_helpDirectory;
    QTextBrowser* m_browser;
    QPushButton* m_back;
    QPushButton* m_forward;
};

} // namespace ui
