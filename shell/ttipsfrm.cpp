// The tip of the day window.
#include "shell/ttipsfrm.h"

#include "platform/paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace keldo
{

namespace
{

    // A band of light that runs along the bottom of the window while it is open.
    class TTipStrip final : public QWidget
    {
    public:
        // The timer is only set up here, at 40 ms or 25 steps a second; showEvent starts it.
        explicit TTipStrip(QWidget *parent)
            : QWidget(parent)
        {
            setObjectName(QStringLiteral("TipStrip"));
            setAccessibleName(QStringLiteral("Animation"));
            setAccessibleDescription(QStringLiteral("Decoration"));
            setFixedHeight(8);
            m_timer.setInterval(40);
            connect(&m_timer, &QTimer::timeout, this, [this] {
                // The phase is the right edge of a band 120 pixels wide, so it has to run 120 past
                // the width before the band has left the window. With a width of 480 it goes 0, 4,
                // ... 596 and back to 0, where the band is again wholly off the left side.
                m_phase = (m_phase + 4) % qMax(1, width() + 120);
                update();
            });
        }
        int Phase() const { return m_phase; }
        bool Running() const { return m_timer.isActive(); }

    protected:
        void showEvent(QShowEvent *) override { m_timer.start(); }
        // A hidden strip needs no repainting, so the ticks stop until it is shown again; the phase
        // is kept and the band goes on from where it was.
        void hideEvent(QHideEvent *) override { m_timer.stop(); }
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(rect(), QColor(0x40, 0, 0));
            // The gradient covers the same 120 pixels as the rectangle filled below, and both its
            // ends have the background's colour, so the band fades out with no visible edge.
            QLinearGradient g(m_phase - 120, 0, m_phase, 0);
            g.setColorAt(0, QColor(0x40, 0, 0));
            g.setColorAt(0.5, QColor(0xFF, 0xC0, 0x00));
            g.setColorAt(1, QColor(0x40, 0, 0));
            p.fillRect(QRect(m_phase - 120, 0, 120, height()), g);
        }

    private:
        QTimer m_timer;
        int m_phase = 0;
    };

} // namespace

// Builds the widgets first and reads the tips file last, because NextClick writes into the memo
// and looks at the language box. If the file does not exist, m_hasFile stays false, the memo stays
// empty and Prev and Next do nothing, but Close still works.
TTipsFrm::TTipsFrm(const QString &tipsFile, QWidget *parent)
    : QDialog(parent)
    , m_fileName(ResolvePathOrSelf(tipsFile))
{
    setObjectName(QStringLiteral("TTipsFrm"));
    setWindowTitle(QStringLiteral("Do You Know ?"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#TTipsFrm { background: black; }"
                                 "QCheckBox, QLabel { color: silver; }"));

    auto *title = new QLabel(QStringLiteral("Do You Know ?"), this);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setItalic(true);
    tf.setPixelSize(27);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: maroon;"));
    title->setAccessibleName(QStringLiteral("Do You Know ?"));

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_memo->setAccessibleName(QStringLiteral("Tip"));
    m_memo->setStyleSheet(QStringLiteral("background: grey; color: yellow;"));
    QFont mf = m_memo->font();
    mf.setPixelSize(13);
    m_memo->setFont(mf);
    m_memo->setMinimumSize(360, 140);

    m_nextShow = new QCheckBox(QStringLiteral("Don't show next time"), this);
    m_nextShow->setObjectName(QStringLiteral("NextShow"));
    m_rusEng = new QCheckBox(QStringLiteral("Eng/Rus"), this);
    m_rusEng->setObjectName(QStringLiteral("RusEng"));
    // Switching the language shows the same tip number from the other section; the position does
    // not move.
    connect(m_rusEng, &QCheckBox::toggled, this, [this] { ShowTip(m_current); });

    auto *prev = new QPushButton(QStringLiteral("Prev"), this);
    prev->setObjectName(QStringLiteral("PrevBtn"));
    auto *next = new QPushButton(QStringLiteral("Next"), this);
    next->setObjectName(QStringLiteral("NextBtn"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setDefault(true);
    connect(prev, &QPushButton::clicked, this, &TTipsFrm::PrevClick);
    connect(next, &QPushButton::clicked, this, &TTipsFrm::NextClick);
    connect(close, &QPushButton::clicked, this, &TTipsFrm::CloseClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_nextShow);
    buttons->addWidget(m_rusEng);
    buttons->addStretch(1);
    buttons->addWidget(prev);
    buttons->addWidget(next);
    buttons->addWidget(close);
    // The picture (100 x 140, in a bevel) beside the title and the tip.
    auto *bevel = new QFrame(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The frame is drawn inside the widget's own size, so its width is added on both sides to
    // leave 100 x 140 for the picture. A frame width of 1 gives 102 x 142.
    bevel->setFixedSize(100 + 2 * bevel->frameWidth(), 140 + 2 * bevel->frameWidth());
    m_picture = new QLabel(bevel);
    m_picture->setObjectName(QStringLiteral("TipPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    // The bevel has no layout, so the label is placed by hand in the area within the frame.
    m_picture->setGeometry(bevel->contentsRect());
    m_picture->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    m_picture->setAccessibleName(QStringLiteral("KELDO"));
    m_picture->setAccessibleDescription(QStringLiteral("Program picture"));
    m_strip = new TTipStrip(this);

    auto *text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(m_memo, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(bevel, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_strip);

    m_ini = TProfileFile(m_fileName);
    m_hasFile = m_ini.Exists();
    if (m_hasFile) {
        // This is the tip shown last time, not the one to show now; NextClick below moves on from
        // it.
        m_current = m_ini.ReadInteger(QStringLiteral("System"), QStringLiteral("Current"), 1);
        m_max = m_ini.ReadInteger(QStringLiteral("System"), QStringLiteral("Max"), 0);
        {
            // Without the blocker, restoring a checked box would fire toggled and show the old tip
            // just before NextClick replaces it.
            const QSignalBlocker block(m_rusEng);
            m_rusEng->setChecked(
                m_ini.ReadBool(QStringLiteral("System"), QStringLiteral("Rus"), false));
        }
        // Each opening starts one tip further: with Max 10, a stored 5 opens on tip 6 and a stored
        // 10 wraps to tip 1.
        NextClick();
    }
}

bool TTipsFrm::DontShowNextTime() const
{
    // CloseClick stores the position and the language but not this box, so the answer has to be
    // read from here.
    return m_nextShow->isChecked();
}

QString TTipsFrm::TipText() const
{
    return m_memo->toPlainText();
}

void TTipsFrm::SetRus(bool rus)
{
    // Goes through the check box so that its toggled handler redraws the tip. Setting the state it
    // already has emits nothing and leaves the memo as it is.
    m_rusEng->setChecked(rus);
}

void TTipsFrm::ShowTip(int n)
{
    if (!m_hasFile)
        return;
    // Both languages use the same tip numbers as keys, in two sections of one file.
    const QString section
        = m_rusEng->isChecked() ? QStringLiteral("TipsR") : QStringLiteral("Tips");
    m_memo->setPlainText(m_ini.ReadString(section, QString::number(n), QStringLiteral("empty")));
    m_memo->moveCursor(QTextCursor::Start);
}

void TTipsFrm::NextClick()
{
    if (!m_hasFile)
        return;
    // Wraps from the last tip to the first: with m_max 3 the order is 1, 2, 3, 1.
    m_current = m_current < m_max ? m_current + 1 : 1;
    ShowTip(m_current);
}

void TTipsFrm::PrevClick()
{
    if (!m_hasFile)
        return;
    // The reverse of NextClick: with m_max 3 the order is 3, 2, 1, 3.
    m_current = m_current < 2 ? m_max : m_current - 1;
    ShowTip(m_current);
}

void TTipsFrm::CloseClick()
{
    if (m_hasFile) {
        // Stores the tip now on show, since the next opening advances by one itself. Escape ends
        // in QDialog::reject and does not pass here, so it leaves the stored position alone.
        m_ini.WriteInteger(QStringLiteral("System"), QStringLiteral("Current"), m_current);
        m_ini.WriteBool(QStringLiteral("System"), QStringLiteral("Rus"), m_rusEng->isChecked());
        m_ini.Save(); // a tips file that cannot be written only forgets the position
    }
    accept();
}

} // namespace keldo
