#include "net3g/ui/address_updates_form.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "net3g/net3g_strings.h"
#include "net3g/ui/wizard_page.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/ui/modal_runner.h"

using namespace net3g_text;

namespace {
constexpr int kVisibleLines = 10;
constexpr int kFrameExtra = 70;   // the form's height beyond the memo's
constexpr int kMemoMargin = 4;    // above the first line and below the last
constexpr int kFirstWidth = 360;  // the form's size before a message is fitted
constexpr int kFirstHeight = 120;
constexpr int kSpacer = 5;  // left of the memo

// The memo keeps its margins outside the area the text is drawn in, so that the line
// after the last whole one does not show its top in the bottom margin.
class MemoEdit : public QPlainTextEdit {
  public:
    explicit MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {
        document()->setDocumentMargin(0);
        setViewportMargins(kMemoMargin, kMemoMargin, kMemoMargin, kMemoMargin);
    }
};
}  // namespace

TfrmMessage::TfrmMessage(QWidget* owner) : QDialog(owner), memo_(new MemoEdit(this)) {
    setObjectName(QStringLiteral("TfrmMessage"));
    setWindowTitle(kAddressListUpdates);
    // A dialog's border: a title without system buttons, and a fixed size, for which
    // window managers offer neither resize nor maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    memo_->setReadOnly(true);
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setFocusPolicy(Qt::NoFocus);
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font = memo_->font();
    font.setPixelSize(13);
    memo_->setFont(font);
    QPalette p = memo_->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    memo_->setPalette(p);
    lineHeight_ = QFontMetrics(font).lineSpacing();

    auto* ok = new QPushButton(kOkButton, this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    auto* memoRow = new QHBoxLayout;
    memoRow->setContentsMargins(0, 0, 0, 0);
    memoRow->addSpacing(kSpacer);
    memoRow->addWidget(memo_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 10, 10, 10);
    layout->addLayout(memoRow, 1);
    layout->addLayout(buttons);
    fitToMessage();
}

void TfrmMessage::SetMessage(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo_->setPlainText(t);
    fitToMessage();
}

void TfrmMessage::fitToMessage() {
    // The memo shows up to ten lines (a message of one line keeps the form's first size);
    // the form is as large as the memo and the button row need, and never smaller than
    // that first size, so nothing of it is cut off at its foot or its side.
    ensurePolished();
    const int lines = memo_->document()->blockCount();
    const int memoHeight =
        lines < 2 ? kFirstHeight - kFrameExtra : MemoHeight(std::min(lines, kVisibleLines));
    memo_->setFixedHeight(memoHeight);
    memo_->setVerticalScrollBarPolicy(lines > kVisibleLines ? Qt::ScrollBarAlwaysOn
                                                            : Qt::ScrollBarAlwaysOff);
    // Wide enough for the longest line, as far as the screen allows.
    int textWidth = 0;
    const QFontMetrics metrics(memo_->font());
    for (QTextBlock b = memo_->document()->begin(); b.isValid(); b = b.next())
        textWidth = std::max(textWidth, metrics.horizontalAdvance(b.text()));
    const QMargins margins = layout()->contentsMargins();
    int width = textWidth + 2 * kMemoMargin + 2 * memo_->frameWidth() + kSpacer + margins.left() +
                margins.right() +
                (lines > kVisibleLines ? memo_->verticalScrollBar()->sizeHint().width() : 0);
    if (const QScreen* s = screen())
        width = std::min(width, s->availableGeometry().width() * 4 / 5);
    layout()->activate();
    const QSize needed = layout()->sizeHint();
    setFixedSize(std::max({kFirstWidth, width, needed.width()}),
                 std::max(memoHeight + kFrameExtra, needed.height()));
}

int TfrmMessage::MemoHeight(int lines) const {
    // The height the memo's own layout gives a line of its text.
    QTextDocument* document = memo_->document();
    const qreal line =
        document->documentLayout()->blockBoundingRect(document->firstBlock()).height();
    return lines * std::max(lineHeight_, static_cast<int>(std::ceil(line))) + 2 * kMemoMargin +
           2 * memo_->frameWidth();
}

void Net3GRunAddressListUpdate(TWiz3GPage& page, T3GAddressCopy what) {
    if (!page.PageCheck()) return;
    page.StorePage();
    QString report;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        try {
            report = UpdateAddressList(page.WorkingCopy(), what);
        } catch (const RuvoException& e) {
            restore.dismiss();
            QGuiApplication::restoreOverrideCursor();
            RuvoPrompts().messageBox(e.message(), kError, MsgIcon::Error, mbOK);
            return;
        }
    }
    TfrmMessage message(&page);
    message.SetMessage(report);
    RsdShowModal(message);
}
