#pragma once
// What the children of one parent owe, from the reply of GET "/api/parent-details/<id>":
// the header (receipt badge, "Outstanding Details", the parent's name, a close icon), the
// drop-down "Filter by Term" when there are records, the summary card over all records
// ("Total Fee", "Amount Paid", "Balance Due"), "Payment Breakdown (<term>)" and one box per
// record of the chosen term ("Pending" or "Settled"; "Total Fee", "Paid", "Balance"), or
// "No records for this term". "Dismiss" closes it. Read-only.
//
// Terms are the records' "term" texts in order of first appearance, "Unknown" standing for
// the records without one (choosing it shows them). The dialog opens on "First Term" when
// there is one, else on the first term. Amounts read as format; a balance above 0 (unrounded)
// is owed: the error colour, otherwise green.
#include "core/Json.h"
#include "ui/dialogs/ModalDialog.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace brackenloft {

class ParentOutstandingModal : public ModalDialog {
    Q_OBJECT
public:
    static ParentOutstandingModal* show(QWidget* context, const Json& details);

    // The term a record is filed under: its "term" as text, "Unknown" without one.
    static QString termOf(const Json& record);
    // The distinct terms of the records in order of first appearance.
    static QStringList terms(const Json& records);
    // The term the dialog opens on: "First Term" when among terms, else the first; empty
    // when there are none.
    static QString firstChoice(const QStringList& terms);

    QString chosenTerm() const { return m_term; }
    QComboBox* termBox() const { return m_termBox; }
    // Chooses a term as the drop-down does.
    void chooseTerm(const QString& term);

private:
    ParentOutstandingModal(QWidget* context, const Json& details);
    void drawRecords();

    Json m_records;
    QString m_term;
    QComboBox* m_termBox = nullptr;
    QLabel* m_heading = nullptr;
    QVBoxLayout* m_boxes = nullptr;
};

} // namespace brackenloft
