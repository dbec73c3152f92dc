// Select Message: the modeless window that lists the messages read from a
// source, shows the attributes of the selected one and checks it. Previous
// and Next step through the list, checking as they go; Set... edits the
// selected message (and can give a changed host to every listed message with
// the same host); Filter... narrows the list. The window owns the
// read-message list it is given until it is cancelled.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "gui/messages/filter_messages_dialog.h"
#include "gui/common/message_window_services.h"
#include "sources/read_msg_list.h"

class CAttributeList;
class CFilterMsgDlg;
class CSetEventAttributesDlg;
class CSuggestionsDlg;
class MessageSink;
struct TextContext;
class QLabel;
class QListWidget;
class QPushButton;

class CSelectMsgDlg : public QDialog {
    Q_OBJECT
public:
    // The window and the dialogs it opens show their message boxes on `sink`
    // and word their texts in `text`; both must outlive the window.
    CSelectMsgDlg(CheckSteps steps, WindowSettings& settings, MessageSink& sink,
                  const TextContext& text);
    ~CSelectMsgDlg() override;

    // Takes over `list` (freeing any list held before) and shows its
    // messages with the first one selected. The caller then shows the window.
    void ShowList(std::unique_ptr<ReadMsgList> list);

    // Narrows the list shown to `messages` (those of the list, kept in list
    // order), as a filter does: Cancel Filtering shows all of them again.
    void ShowOnly(const std::vector<const CCheckMessage*>& messages);

    const ReadMsgList* List() const { return list_.get(); }
    const std::vector<CCheckMessage*>& Shown() const { return shown_; }
    const MessageFilterSettings& FilterSettings() const { return filter_; }
    CAttributeList* AttributeList() const { return attributes_; }
    CSetEventAttributesDlg* SetAttributesDialog() const { return setAttributes_; }
    CFilterMsgDlg* FilterDialog() const { return filterDialog_; }
    // The lines proposed for the messages no line catches (created on the
    // first Suggest Lines).
    CSuggestionsDlg* SuggestionsDialog() const { return suggestions_; }

    // Selects the message at position `at` of `list` (which must be the list
    // held now), cancelling a filter that leaves it out. False when the
    // window holds another list or none.
    bool SelectListed(const ReadMsgList* list, std::size_t at);

    // Cancel: closes the open sub-dialog, hides the window and frees the list.
    void reject() override;

protected:
    void hideEvent(QHideEvent* event) override;
    // Keeps the window on the screen it opens on.
    void showEvent(QShowEvent* event) override;

private:
    int Selected() const;
    // Fills the list box from the shown list and selects its first entry.
    void Refill();
    void OnSelectionChanged();
    void SetButtonEnabled(QPushButton* button, bool enabled);
    void OnCheck();
    void Step(int delta);
    void OnSet();
    void OnFilter();
    void OnCancelFiltering();
    void OnSuggest();
    void ClearFilter();
    void ShowHelp();

    CheckSteps steps_;
    WindowSettings& settings_;
    MessageSink& sink_;
    const TextContext& text_;
    std::unique_ptr<ReadMsgList> list_;
    std::vector<CCheckMessage*> shown_;
    MessageFilterSettings filter_;
    // Counts the lists given and freed, so that a step that ran a nested
    // dialog notices when its list went meanwhile.
    unsigned generation_ = 0;

    QListWidget* messages_;  // 3400
    QLabel* shownCount_;     // 3409: "Shown N of M" while a filter is on
    CAttributeList* attributes_;
    QPushButton* filterButton_;
    QPushButton* cancelFilter_;
    QPushButton* set_;
    QPushButton* previous_;
    QPushButton* check_;
    QPushButton* next_;
    QPushButton* suggest_ = nullptr;
    CSuggestionsDlg* suggestions_ = nullptr;
    CSetEventAttributesDlg* setAttributes_;
    CFilterMsgDlg* filterDialog_;
};

// A message as its list entry shows it: one line, each line break a pilcrow.
QString MessageLineText(const std::string& message);

// The text of the host question: %1 and %2 of `pattern` replaced in one pass,
// so that a host name holding "%2" is not replaced again.
std::string FormatHostQuestion(const std::string& pattern, const std::string& oldHost,
                               const std::string& newHost);
