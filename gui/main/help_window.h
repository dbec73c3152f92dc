// The program's help: HTML topics, one per help context id, in English and
// Japanese, shown in a help window of our own. The window is created once
// and reused; it follows the links between topics and opens nothing else.
#pragma once

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <span>

#include "gui/main/view_hooks.h"

class QLabel;
class QPushButton;

// A help context id and the file of its topic.
struct HelpTopic {
    int context;
    const char* file;
};

// The contents page: shown for context 0 or less.
inline constexpr char kHelpContentsFile[] = "index.html";
// Every topic of the help, by context id.
std::span<const HelpTopic> HelpTopics();
// The file of a context's topic: the contents for 0 or less, empty when the
// id has no topic.
QString HelpTopicFile(int context);
// The folder of a language's topics: "ja" for the Japanese interface, else "en".
QString HelpLanguageFolder(int languageMode);

// The help directory (holding en/ and ja/): VEXORIN_HELP_DIR when set; else
// share/vexorin/help beside the installed program; else, when the program
// runs from its build tree, the sources' help; else the installed place,
// which the window then reports as missing.
QString FindHelpDirectory();

// The topic view: loads only files inside the help directory.
class CHelpBrowser final : public QTextBrowser {
public:
    explicit CHelpBrowser(QWidget* parent = nullptr) : QTextBrowser(parent) {}
    void SetRoot(const QString& root) { root_ = root; }
    // True when `path` names a file inside the help directory.
    bool InsideRoot(const QString& path) const;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString root_;  // canonical path of the help directory
};

class CHelpWindow final : public QWidget {
public:
    // `helpDirectory` holds one folder per language.
    CHelpWindow(const QString& helpDirectory, int languageMode, QWidget* parent = nullptr);

    // Shows the topic of a context id (the contents for 0 or less) and
    // brings the window to the front.
    void ShowTopic(int context);

    // What the window shows: the topic file's name, empty while it shows a
    // message of its own instead.
    QString CurrentFile() const;
    bool ShowsMessage() const { return showsMessage_; }
    // The text of the window's own message or of the last refused link.
    QString MessageText() const { return message_; }
    QString RefusedLinkText() const;
    CHelpBrowser* Browser() const { return browser_; }
    QString LanguageDirectory() const { return languageDir_; }

    // Follows a link clicked in a topic: another topic of the help (with an
    // anchor) is shown; anything else is refused and named in the window.
    void FollowLink(const QUrl& link);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool OpenFile(const QString& path, const QString& fragment);
    void ShowMessage(const QString& text);
    void UpdateTitle();
    void UpdateButtons();

    QString languageDir_;
    CHelpBrowser* browser_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    bool showsMessage_ = false;
    QString message_;
};

// The program's one help window, created at the first request and reused.
class CHelpService {
public:
    explicit CHelpService(int languageMode, QString helpDirectory = FindHelpDirectory());
    ~CHelpService();
    CHelpService(const CHelpService&) = delete;
    CHelpService& operator=(const CHelpService&) = delete;

    // ShowHelp: the topic of `context`, the contents for 0 or less.
    void Show(int context);
    // The window, once shown (null before).
    CHelpWindow* Window() const { return window_.get(); }

private:
    int languageMode_;
    QString directory_;
    std::unique_ptr<CHelpWindow> window_;
};

// Gives a view's help hook to `service` (which outlives the views).
ViewExtension HelpExtension(CHelpService& service);
