/*
 * Shows the about box: program details, a web link and a stacked area that holds either the terms
 * of use or the acknowledgements. cmdCredits_Click switches that area and starts or stops the
 * timer, whose ticks roll the acknowledgements upwards. The event filter keeps the focus off the
 * terms and the rolling text as wide as its area. OK also completes a first start, by emitting
 * firstStartConfirmed before the box is accepted.
 */
#include "dialogs/frmAbout.h"

#include "Logo.h"
#include "MakerTexts.h"

#include "dialogs/ProgramInfo.h"
#include "qtdesktop/Controls.h"
#include "qtdesktop/Help.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace dialogs {

namespace {
QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The index is appended to "Line1", so the two rules are named Line10 and Line11.
QFrame* line(QWidget* parent, int index) {
    auto* l = new QFrame(parent);
    l->setObjectName(QString("Line1%1").arg(index));
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

constexpr int kCreditsAreaHeight = 80; // the acknowledgements come back in from its bottom edge
} // namespace

// Besides being the button's caption, this text marks the state in which the terms are showing;
// cmdCredits_Click puts it back on the way from the acknowledgements.
QString frmAbout::creditsCaption() {
    return QStringLiteral("I also thank to these persons who make this program possible.");
}

frmAbout::frmAbout(settings::Settings& settings, UrlOpener& urlOpener, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_urlOpener(urlOpener) {
    setObjectName("frmAbout");
    setWindowTitle("About " + applicationTitle());

    auto* logo = label(this, "picIcon", QString());
    logo->setPixmap(dialLogo(64));
    auto* title = label(this, "lblTitle", applicationTitle());
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    auto* version = label(this, "lblVersion", versionText());
    auto* by = label(this, "lblBy", maker::CreditLine);
    auto* contact = label(this, "Label1", maker::Contact);
    auto* purpose = label(this, "Label2", maker::Purpose);
    auto* hint = label(this, "Label3", maker::Hint);
    // One arg call fills both places marked %1, the link target and the visible text.
    auto* url = label(this, "lblURL", QString("<a href=\"%1\">%1</a>").arg(maker::WebAddress));
    url->setTextFormat(Qt::RichText);
    // With external links on, QLabel would open the address itself and not emit linkActivated, and
    // the click would bypass m_urlOpener.
    url->setOpenExternalLinks(false);
    url->setCursor(Qt::PointingHandCursor);
    connect(url, &QLabel::linkActivated, this, &frmAbout::lblURL_Click);
    qtdesktop::describe(url, "Web address", "Opens the program's web page");

    m_txtDisclaimer = new QPlainTextEdit(maker::Disclaimer, this);
    m_txtDisclaimer->setObjectName("txtDisclaimer");
    m_txtDisclaimer->setReadOnly(true);
    qtdesktop::describe(m_txtDisclaimer, "Disclaimer", "The terms of use of the program");
    m_txtDisclaimer->installEventFilter(this);

    m_fraCredits = new QFrame(this);
    m_fraCredits->setObjectName("fraCredits");
    m_picCredits = new QWidget(m_fraCredits);
    m_picCredits->setObjectName("picCredits");
    m_picCredits->setMinimumHeight(kCreditsAreaHeight);
    // picCredits gets no layout, because one would reset the label's position and undo the
    // scrolling. Its geometry is therefore set by hand in cmdCredits_Click, the timer and the
    // event filter.
    m_lblCredits = new QLabel(maker::Credits, m_picCredits);
    m_lblCredits->setObjectName("lblCredits");
    m_lblCredits->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_picCredits->installEventFilter(this);
    auto* creditsLayout = new QVBoxLayout(m_fraCredits);
    creditsLayout->setContentsMargins(0, 0, 0, 0);
    creditsLayout->addWidget(m_picCredits);

    auto* terms = new QWidget(this);
    auto* stack = new QStackedLayout(terms);
    stack->setStackingMode(QStackedLayout::StackOne);
    stack->addWidget(m_txtDisclaimer);
    // Adding a widget to the stack makes it a child of terms, whatever parent it was created with.
    // cmdCredits_Click relies on this to find the stack again.
    stack->addWidget(m_fraCredits);
    stack->setCurrentWidget(m_txtDisclaimer);

    m_tmrAbout = new QTimer(this);
    m_tmrAbout->setObjectName("tmrAbout0");
    // At 50 ms a tick and one pixel a tick the text rises 20 pixels a second. The timer is not
    // started here, only when the acknowledgements are shown.
    m_tmrAbout->setInterval(50);
    connect(m_tmrAbout, &QTimer::timeout, this, &frmAbout::tmrAbout_Timer);

    m_cmdCredits = new QPushButton(creditsCaption(), this);
    m_cmdCredits->setObjectName("cmdCredits");
    // Buttons in a dialog take over the Enter key when focused unless this is off; OK stays the
    // default button.
    m_cmdCredits->setAutoDefault(false);
    connect(m_cmdCredits, &QPushButton::clicked, this, &frmAbout::cmdCredits_Click);
    m_cmdOK = new QPushButton("OK", this);
    m_cmdOK->setObjectName("cmdOK");
    m_cmdOK->setDefault(true);
    m_cmdCredits->setAccessibleDescription("Shows the credits or the disclaimer in turn");
    qtdesktop::describe(m_cmdOK, "OK", "Closes the about box");
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    auto* head = new QGridLayout;
    head->addWidget(logo, 0, 0, 2, 1, Qt::AlignTop);
    head->addWidget(title, 0, 1);
    head->addWidget(version, 1, 1, Qt::AlignTop);
    head->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdCredits, 1);
    buttons->addWidget(m_cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(line(this, 0));
    layout->addWidget(by);
    layout->addWidget(contact);
    layout->addWidget(url);
    layout->addWidget(purpose);
    layout->addWidget(hint);
    layout->addWidget(terms, 1);
    layout->addWidget(line(this, 1));
    layout->addLayout(buttons);
    resize(480, 460);
    m_cmdOK->setFocus();
    qtdesktop::giveHelp(this, 15);
}

void frmAbout::cmdCredits_Click() {
    // The cast holds as long as the frame's parent is the widget whose layout is the
    // QStackedLayout built in the constructor.
    auto* stack = static_cast<QStackedLayout*>(m_fraCredits->parentWidget()->layout());
    if (m_cmdCredits->text() != "Back") {
        stack->setCurrentWidget(m_fraCredits);
        // Each showing starts again from the top, at the full height of the text, so a roll that
        // was broken off is not resumed.
        m_lblCredits->setGeometry(0, 0, m_picCredits->width(), m_lblCredits->sizeHint().height());
        m_picCredits->update();
        m_tmrAbout->start();
        m_cmdCredits->setText("Back");
    } else {
        stack->setCurrentWidget(m_txtDisclaimer);
        m_tmrAbout->stop();
        m_cmdCredits->setText(creditsCaption());
    }
}

// With a text 200 pixels high in an area of 80, the last row is still visible at y = -199. At -200
// the test succeeds, the label jumps to 80 and the same tick moves it on to 79. A full round thus
// takes 280 ticks, or 14 seconds.
void frmAbout::tmrAbout_Timer() {
    // One pixel a tick; once the acknowledgements have left the top they come back from below.
    if (m_lblCredits->y() < 1 - m_lblCredits->height())
        m_lblCredits->move(m_lblCredits->x(), std::max(m_picCredits->height(), kCreditsAreaHeight));
    m_lblCredits->move(m_lblCredits->x(), m_lblCredits->y() - 1);
}

void frmAbout::lblURL_Click() {
    m_urlOpener.openUrl(QUrl(maker::WebAddress));
}

// Only this path emits the signal; closing the box in another way, such as with Escape, leaves the
// first start unconfirmed.
void frmAbout::cmdOK_Click() {
    m_tmrAbout->stop();
    if (m_settings.lenientNumber(settings::keys::OldUser) == 0) {
        // The first start completes here: the main window is shown before this box closes, so
        // the program never runs without a window. The start-up records the first start (OldUser)
        // once its window shows.
        hide();
        // Directly connected handlers run to their end inside this emit, so showAbout's flag is
        // set and showFirstRunAbout's callback is done before accept closes the box. The order
        // matters because the latter box is deleted on closing.
        emit firstStartConfirmed();
    }
    accept();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // The terms are read, never edited: the focus moves on to OK.
    if (watched == m_txtDisclaimer && event->type() == QEvent::FocusIn)
        m_cmdOK->setFocus();
    // The acknowledgements stay centred across the whole width of their area.
    if (watched == m_picCredits && event->type() == QEvent::Resize)
        m_lblCredits->resize(m_picCredits->width(), m_lblCredits->sizeHint().height());
    // Both events are passed on after the extra work, so the watched widgets still handle them in
    // their usual way.
    return QDialog::eventFilter(watched, event);
}

} // namespace dialogs
