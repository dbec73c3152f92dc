/*
 * Shows the program's HTML help in one reusable window. A context id is looked up in kTopics, the
 * file name is joined to the language folder, and OpenFile loads it; a missing topic or file
 * becomes a plain message in the same browser. Clicked links come to FollowLink, which opens HTML
 * files below the help root and names the refused ones in the status label. CHelpBrowser applies
 * the same root test to what a page loads. CHelpService creates the window at the first request,
 * and HelpExtension connects it to a view.
 */
#include "gui/main/help_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>
#include <array>
#include <cstdlib>

#include "gui/common/ui_text.h"
#include "session/resource_places.h"
#include "gui/main/view_hooks.h"
#include "session/app_state.h"

namespace {

// Texts of the help window.
constexpr int kStrHelpTitle = 128400;     // "Simple Check Tool Help"
constexpr int kStrHelpMissing = 128401;   // "The help file cannot be found:\n%1"
constexpr int kStrHelpNoTopic = 128402;   // "There is no help topic for this item (context %1)."
constexpr int kStrHelpContents = 128403;  // "&Contents"
constexpr int kStrHelpBack = 128404;      // "&Back"
constexpr int kStrHelpForward = 128405;   // "&Forward"
constexpr int kStrHelpRefused = 128406;   // "This link is not opened from the help: %1"

// The array size is written out: an entry more than 23 does not compile, and one fewer leaves an
// entry with a null file. The nine action pages take consecutive ids, HELP_ACTION_PAGE_FIRST + 0
// to + 8, so their order here must follow those ids.
constexpr std::array<HelpTopic, 23> kTopics{{
    {HELP_MAIN_VIEW, "main_view.html"},
    {HELP_DEFINITION_FILE, "definition_file.html"},
    {HELP_ATTRIBUTES, "event_attributes.html"},
    {HELP_LOG_SETTINGS, "log_settings.html"},
    {HELP_EVENT_LOG, "windows_event_log.html"},
    {HELP_MONITOR_MESSAGE, "monitor_message.html"},
    {HELP_READ_MESSAGES, "read_messages.html"},
    {HELP_SELECT_MESSAGE, "select_message.html"},
    {HELP_FILTER_MESSAGES, "filter_messages.html"},
    {HELP_ACTION_SCHEDULE, "action_schedule.html"},
    {HELP_ACTION_PAGE_FIRST + 0, "action_message.html"},
    {HELP_ACTION_PAGE_FIRST + 1, "action_pager.html"},
    {HELP_ACTION_PAGE_FIRST + 2, "action_mail.html"},
    {HELP_ACTION_PAGE_FIRST + 3, "action_popup.html"},
    {HELP_ACTION_PAGE_FIRST + 4, "action_audio.html"},
    {HELP_ACTION_PAGE_FIRST + 5, "action_event_log.html"},
    {HELP_ACTION_PAGE_FIRST + 6, "action_program.html"},
    {HELP_ACTION_PAGE_FIRST + 7, "action_remote_command.html"},
    {HELP_ACTION_PAGE_FIRST + 8, "action_snmp_trap.html"},
    {HELP_SELECT_COLUMN, "select_column.html"},
    {HELP_SEARCH, "search.html"},
    {HELP_REPLAY, "replay.html"},
    {HELP_CONTENTS, kHelpContentsFile},
}};

// canonicalFilePath() resolves links and "..", but is empty for a path that does not exist. Such a
// path is made absolute and cleaned as text, so that ".." is still removed before InsideRoot
// compares it.
QString CanonicalOrClean(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

}  // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

QString HelpTopicFile(int context) {
    if (context <= 0) {
        return QString::fromLatin1(kHelpContentsFile);
    }
    for (const HelpTopic& topic : kTopics) {
        if (topic.context == context) {
            return QString::fromLatin1(topic.file);
        }
    }
    return QString();
}

QString HelpLanguageFolder(int languageMode) {
    return languageMode == 1 ? QStringLiteral("ja") : QStringLiteral("en");
}

QString FindHelpDirectory() {
    if (std::optional<std::string> found = FindHelpFolder()) {
        return QFile::decodeName(QByteArray::fromStdString(*found));
    }
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/vexorin/help");
}

// ---------------------------------------------------------------------------
// CHelpBrowser

bool CHelpBrowser::InsideRoot(const QString& path) const {
    // With an empty root the prefix below would be just "/", and every absolute path would count
    // as inside.
    if (root_.isEmpty()) {
        return false;
    }
    const QString file = CanonicalOrClean(path);
    // The slash ends the folder name: for the root "/opt/help", "/opt/help/en/search.html" matches
    // but "/opt/help2/search.html" does not.
    return file.startsWith(root_ + QLatin1Char('/'));
}

// QTextBrowser asks here for the page and also for its images and style sheets, so one test covers
// them all. An invalid QVariant means that nothing is loaded.
QVariant CHelpBrowser::loadResource(int type, const QUrl& name) {
    // Only local files of the help itself; nothing remote, nothing else.
    if (!name.isLocalFile() || !InsideRoot(name.toLocalFile())) {
        return QVariant();
    }
    return QTextBrowser::loadResource(type, name);
}

// ---------------------------------------------------------------------------
// CHelpWindow

CHelpWindow::CHelpWindow(const QString& helpDirectory, int languageMode, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("help"));
    languageDir_ = QDir::cleanPath(
        QFileInfo(helpDirectory + QLatin1Char('/') + HelpLanguageFolder(languageMode))
            .absoluteFilePath());

    auto* contents = new QPushButton(ResQString(kStrHelpContents));
    contents->setObjectName(QStringLiteral("contents"));
    back_ = new QPushButton(ResQString(kStrHelpBack));
    back_->setObjectName(QStringLiteral("back"));
    forward_ = new QPushButton(ResQString(kStrHelpForward));
    forward_->setObjectName(QStringLiteral("forward"));
    for (QPushButton* button : {contents, back_, forward_}) {
        button->setAutoDefault(false);
        // A click on a button leaves the keyboard focus in the topic, so the keys go on scrolling
        // it; Tab still reaches the buttons.
        button->setFocusPolicy(Qt::TabFocus);
    }

    browser_ = new CHelpBrowser;
    browser_->setObjectName(QStringLiteral("topic"));
    // InsideRoot compares canonical paths, so the root has to be canonical too. When the directory
    // does not exist the root is empty, and InsideRoot then refuses everything.
    const QString root = QFileInfo(helpDirectory).canonicalFilePath();
    browser_->SetRoot(root);
    // Links are ours to follow: the browser opens none itself.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);

    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("status"));
    // The label repeats text from a link in the page; as plain text, any markup in it is shown and
    // not interpreted.
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    layout->addWidget(status_);

    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(HELP_CONTENTS); });
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::anchorClicked, this, &CHelpWindow::FollowLink);
    connect(browser_, &QTextBrowser::historyChanged, this, &CHelpWindow::UpdateButtons);
    // Back and Forward change the page without going through OpenFile, so the message flag and the
    // title are brought up to date here as well.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        showsMessage_ = false;
        UpdateTitle();
    });

    resize(640, 520);
    UpdateTitle();
    UpdateButtons();
}

void CHelpWindow::ShowTopic(int context) {
    const QString file = HelpTopicFile(context);
    if (file.isEmpty()) {
        ShowMessage(ResFormat(kStrHelpNoTopic, {QString::number(context)}));
    } else {
        OpenFile(languageDir_ + QLatin1Char('/') + file, QString());
    }
    // Opened from a modal dialog, the window belongs to that dialog so that
    // it takes input beside it; otherwise it stands alone.
    QWidget* modal = QApplication::activeModalWidget();
    // A window must not become its own owner, so neither this window nor a modal widget inside it
    // is taken.
    if (modal == this || modal == nullptr || modal->window() == this) {
        modal = nullptr;
    }
    // windowHandle() is null until the native window has been created, and winId() forces that.
    winId();  // the window exists
    if (QWindow* handle = windowHandle()) {
        QWindow* owner = modal != nullptr ? modal->window()->windowHandle() : nullptr;
        handle->setTransientParent(owner);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // Once the dialog is answered the window stands alone again.
            QPointer<QWindow> self(handle);
            // The owner is compared and not dereferenced, so a stale pointer does no harm here. If
            // a later ShowTopic has given the window another owner, this dialog's end leaves that
            // one in place. The connection ends after one run, so each opening makes its own.
            connect(
                dialog, &QDialog::finished, this,
                [self, owner] {
                    if (self && self->transientParent() == owner) {
                        self->setTransientParent(nullptr);
                    }
                },
                Qt::SingleShotConnection);
        }
    }
    show();
    raise();
    activateWindow();
}

QString CHelpWindow::CurrentFile() const {
    if (showsMessage_) {
        return QString();
    }
    return QFileInfo(browser_->source().toLocalFile()).fileName();
}

// isHidden() tells whether the label itself was hidden; isVisible() would also be false whenever
// the whole window is not shown.
QString CHelpWindow::RefusedLinkText() const {
    return status_->isHidden() ? QString() : status_->text();
}

void CHelpWindow::FollowLink(const QUrl& link) {
    status_->hide();
    // A link within the page.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        browser_->scrollToAnchor(link.fragment());
        return;
    }
    QUrl target = link;
    if (link.isRelative()) {
        // With no topic loaded yet, links start from the language folder. The closing slash
        // matters: "search.html" resolved against ".../en/" gives ".../en/search.html", but
        // against ".../en" it would give ".../search.html".
        const QUrl base = browser_->source().isValid() && !browser_->source().isEmpty()
                              ? browser_->source()
                              : QUrl::fromLocalFile(languageDir_ + QLatin1Char('/'));
        target = base.resolved(link);
    }
    // The root is the folder above the languages, so a link from en/ to "../ja/search.html"
    // passes. The ending is compared with case, so ".HTML" is refused.
    const bool helpFile = target.isLocalFile() &&
                          target.toLocalFile().endsWith(QLatin1String(".html")) &&
                          browser_->InsideRoot(target.toLocalFile());
    if (!helpFile) {
        status_->setText(ResFormat(kStrHelpRefused, {link.toDisplayString()}));
        status_->show();
        return;
    }
    OpenFile(target.toLocalFile(), target.fragment());
}

// Escape hides the window and does not destroy it; the next ShowTopic shows the same one again.
void CHelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CHelpWindow::OpenFile(const QString& path, const QString& fragment) {
    status_->hide();
    const QFileInfo info(path);
    // The file is opened once as a test, because one that exists but cannot be read should also
    // give the message. The temporary QFile closes it again at once.
    if (!info.isFile() || !QFile(path).open(QIODevice::ReadOnly)) {
        ShowMessage(ResFormat(kStrHelpMissing, {QDir::toNativeSeparators(path)}));
        return false;
    }
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty()) {
        url.setFragment(fragment);
    }
    // While a message is shown, source() still names the last topic. Asking for that topic again
    // needs a reload to put the page back in place of the message.
    if (url == browser_->source()) {
        browser_->reload();
    } else {
        browser_->setSource(url, QTextDocument::HtmlResource);
    }
    showsMessage_ = false;
    message_.clear();
    UpdateTitle();
    return true;
}

// Replaces the page with plain text and drops the history, which leaves Back and Forward disabled.
// The flag makes CurrentFile() empty and keeps the old page's title out of the window title.
void CHelpWindow::ShowMessage(const QString& text) {
    // Our own page: the text, nothing else (no links, no markup from outside).
    browser_->clearHistory();
    browser_->setPlainText(text);
    showsMessage_ = true;
    message_ = text;
    UpdateTitle();
    UpdateButtons();
}

void CHelpWindow::UpdateTitle() {
    QString title = ResQString(kStrHelpTitle);
    const QString topic = showsMessage_ ? QString() : browser_->documentTitle();
    if (!topic.isEmpty()) {
        title += QStringLiteral(" - ") + topic;
    }
    setWindowTitle(title);
}

void CHelpWindow::UpdateButtons() {
    back_->setEnabled(browser_->isBackwardAvailable());
    forward_->setEnabled(browser_->isForwardAvailable());
}

// ---------------------------------------------------------------------------
// CHelpService

CHelpService::CHelpService(int languageMode, QString helpDirectory)
    : languageMode_(languageMode), directory_(std::move(helpDirectory)) {}

CHelpService::~CHelpService() = default;

void CHelpService::Show(int context) {
    if (!window_) {
        window_ = std::make_unique<CHelpWindow>(directory_, languageMode_);
    }
    window_->ShowTopic(context);
}

ViewExtension HelpExtension(CHelpService& service) {
    return [&service](CVexorinView&, ViewHooks& hooks) {
        // A help hook that is already set is kept.
        if (!hooks.help) {
            hooks.help = [&service](int context) { service.Show(context); };
        }
    };
}
