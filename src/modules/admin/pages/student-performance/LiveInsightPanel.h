#pragma once
// The top-students page's advisory panel: a heading in the mode's accent colour, an
// "updating" mark or an "Active View" badge, and three sentences whose emphasised pieces
// are drawn bold in indigo through text formats (the sentences are never read as markup).
#include "modules/admin/pages/student-performance/StudentPerformance.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVariantAnimation;
class QTextDocument;
class QVBoxLayout;

namespace brackenloft {

class Spinner;

class LiveInsightPanel : public QWidget {
    Q_OBJECT
public:
    explicit LiveInsightPanel(QWidget* parent = nullptr);

    void setInsight(const studentperformance::Insight& insight, bool updating);

    QString headingText() const;
    bool isUpdating() const { return m_updating; }
    // The sentences as drawn, one document each.
    QList<QTextDocument*> sentenceDocuments() const;
    QStringList sentenceTexts() const;
    QLabel* updatingLabel() const { return m_updatingLabel; }
    QLabel* activeBadge() const { return m_badge; }
    // The opacity the sentences are heading for (0.4 while updating, else 1), and the one
    // they are drawn at now.
    double sentencesOpacityTarget() const { return m_updating ? 0.4 : 1.0; }
    double sentencesOpacity() const { return m_sentenceOpacity; }

    // The text colours of the sentences: emphasised pieces and the rest.
    static QColor emphasisColor();
    static QColor plainColor();

private:
    void drawSentences(const QList<studentperformance::Sentence>& sentences, const QColor& accent);
    void fadeSentences(double opacity);

    QLabel* m_icon = nullptr;
    QLabel* m_heading = nullptr;
    Spinner* m_spinner = nullptr;
    QLabel* m_updatingLabel = nullptr;
    QLabel* m_badge = nullptr;
    QWidget* m_divider = nullptr;
    QWidget* m_sentenceBox = nullptr;
    QVBoxLayout* m_sentences = nullptr;
    QPointer<QVariantAnimation> m_glide;
    double m_sentenceOpacity = 1.0;
    QList<QTextDocument*> m_documents;
    QList<studentperformance::Sentence> m_shownSentences;
    QColor m_shownAccent;
    QString m_iconName;
    bool m_updating = false;
    bool m_firstSet = true;
};

} // namespace brackenloft
