// Why a line gave the last checked message its verdict, as the tooltip of
// the line's cells: what each condition asks, what the message has, the
// result in words, and for a pattern that matched, the matched part marked.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

class CCheckMessage;
class CVexorinView;
struct DefinitionTable;

class CResultTooltips : public QObject {
    Q_OBJECT
public:
    // Watches the view's tooltip requests; a child of the view.
    explicit CResultTooltips(CVexorinView& view);
    ~CResultTooltips() override;

    // The message of the last check (a copy).
    void Remember(const CCheckMessage& message);
    // The message of the last check; null before one.
    const CCheckMessage* LastMessage() const { return message_.get(); }
    // The tooltip of a cell, empty when there is nothing to explain.
    QString TooltipFor(int row, int column) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVexorinView& view_;
    std::unique_ptr<CCheckMessage> message_;
};

// The view's tooltips, created the first time.
CResultTooltips* ResultTooltipsOf(CVexorinView& view);
