#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// The modal dialog in which the user chooses the collection that fonts are to
// be added to: one of the collections, picked from the combo box's rows, or a
// new name, typed. It adds no fonts and writes no file of its own; a new name
// that the user confirms becomes a collection through the steps its caller
// gives it.
class AddToCollectionWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AddToCollectionWindow(QWidget *parent = nullptr);
    ~AddToCollectionWindow() override;

    // Offers `names` (in this order) with `current` preselected (the first
    // row when it is not among them) and returns the collection chosen, or an
    // empty text when nothing is to be added. A typed name is looked up among
    // `names` letter case aside and comes back as it is stored there. A name
    // that is not among them is made a collection through `newCollection`
    // once the user has agreed to it; one that cannot name a collection, or
    // that the lists could not take now, is refused with a message before any
    // question and nothing is made. Runs modally over `parent`.
    struct NewCollection
    {
        // Whether a collection of that name could be listed and take fonts
        // now; tells the user why not, and asks nothing.
        std::function<bool(const QString &name)> canTakeFonts;
        // Lists the collection; false when it could not be.
        std::function<bool(const QString &name)> save;
    };
    static QString ShowDialog(const QStringList &names, const QString &current, QWidget *parent,
                              const NewCollection &newCollection);

    // ---- Properties -------------------------------------------------------
    // The name that OK confirms; it follows the combo box.
    QString Name() const { return mName; }
    bool OKPressed() const { return mOKPressed; }

    // ---- Controls -----------------------------------------------------------
    QComboBox *CollectionComboBox() const { return mCollectionComboBox; }
    QPushButton *OKButton() const { return mOKButton; }
    QPushButton *CancelButton() const { return mCancelButton; }
    QLabel *NameLabel() const { return mNameLabel; }

    // ---- Event handlers -----------------------------------------------------
    // A row chosen: the name is the row's text as it stands.
    void OnCollectionChosen();
    // The text edited by the user: the name is the text without blanks at
    // either end.
    void OnCollectionTextEdited();
    void OnOkClicked();
    void OnCancelClicked();

private:
    // Makes `row` the combo box's current row and takes its text as the name,
    // also when the row was current already.
    void SelectRow(int row);

    QString mName;
    bool mOKPressed = false;

    QComboBox *mCollectionComboBox = nullptr;
    QPushButton *mOKButton = nullptr;
    QPushButton *mCancelButton = nullptr;
    QLabel *mNameLabel = nullptr;
};
