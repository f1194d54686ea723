// The clipboard viewer window.
#include "shell/tclipb.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace keldo
{

// Keeps a window in step with the system clipboard. Each dataChanged signal runs
// ClipboardChanged(), which shows the new content in the label and, when it is text, also adds it
// to the memo as a log. Nothing is read at construction, so both stay empty until the clipboard
// changes for the first time.
TClipb::TClipb(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Clipb"));
    setWindowTitle(QStringLiteral("Clipboard Viewer"));
    setProperty("helpContext", 6000);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setAccessibleName(QStringLiteral("Clipboard log"));
    m_viewer = new QLabel(this);
    m_viewer->setObjectName(QStringLiteral("ClipboardViewer1"));
    m_viewer->setFixedHeight(70);
    m_viewer->setFrameShape(QFrame::StyledPanel);
    m_viewer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_viewer->setTextFormat(Qt::PlainText);
    m_viewer->setAccessibleDescription(QStringLiteral("Clipboard content"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_memo);
    lay->addWidget(m_viewer);
    resize(480, 360);
    connect(
        QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TClipb::ClipboardChanged);
}

void TClipb::ClipboardChanged()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Text is tried before an image, so content that offers both is shown and logged as text.
    if (mime && mime->hasText()) {
        const QString text = mime->text();
        m_memo->insertPlainText(text);
        m_memo->insertPlainText(QStringLiteral("\n"));
        m_viewer->setPixmap({});
        m_viewer->setText(text);
    } else if (mime && mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        // 66 stays below the label's fixed height of 70, and the width follows in proportion: 660
        // x 330 becomes 132 x 66.
        m_viewer->setPixmap(QPixmap::fromImage(image.scaledToHeight(66)));
    } else {
        m_viewer->clear();
    }
    m_viewer->setAccessibleName(m_viewer->text());
}

} // namespace keldo
