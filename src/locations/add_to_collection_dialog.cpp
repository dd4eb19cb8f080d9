#include "locations/add_to_collection_dialog.h"

#include "common/utilities.h"
#include "framework/exceptions.h"
#include "framework/modal_dialog.h"
#include "library/collection_name.h"
#include "locations/entry_names.h"
#include "locations/location_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 283;
constexpr int kHeight = 128;

const QString kTitle = QStringLiteral("Add Selected Fonts To Collection");
const QString kNewCollectionQuestion =
    QStringLiteral("Would you like to add the selected fonts to a new Font Collection: ");

// The position of `name` among `names`: the first entry equal to it, else the
// first that differs from it in letter case only; -1 when there is none.
qsizetype FindName(const QStringList &names, const QString &name)
{
    if (const qsizetype exact = names.indexOf(name); exact >= 0)
        return exact;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (entry_names::SameName(names.at(i), name))
            return i;
    }
    return -1;
}

} // namespace

AddToCollectionWindow::AddToCollectionWindow(QWidget *parent) : QDialog(parent)
{
    entry_names::SetUpDialogWindow(this, QStringLiteral("AddToCollectionWindow"), kTitle, kHeight);
    setFixedSize(kWidth, kHeight);

    mCollectionComboBox = new QComboBox(this);
    mCollectionComboBox->setObjectName(QStringLiteral("CollectionComboBox"));
    mCollectionComboBox->setGeometry(20, 52, 243, 22);
    mCollectionComboBox->setEditable(true);
    // A typed name is taken as typed: no completion, and Return never makes
    // it a row of its own.
    mCollectionComboBox->setCompleter(nullptr);
    mCollectionComboBox->setInsertPolicy(QComboBox::NoInsert);
    connect(mCollectionComboBox, &QComboBox::currentIndexChanged, this,
            &AddToCollectionWindow::OnCollectionChosen);
    // A row picked from the list counts even when it was current already:
    // it replaces a name typed since, which left the row current.
    connect(mCollectionComboBox, &QComboBox::activated, this, &AddToCollectionWindow::OnCollectionChosen);
    // Only the user's edits: a chosen row sets the text too, and is taken
    // as it stands.
    connect(mCollectionComboBox->lineEdit(), &QLineEdit::textEdited, this,
            &AddToCollectionWindow::OnCollectionTextEdited);

    mOKButton = entry_names::MakeOKButton(this, 86);
    mOKButton->setGeometry(91, 86, 80, 22);
    // Any name may be confirmed; the question after OK is the check.
    mOKButton->setEnabled(true);
    connect(mOKButton, &QPushButton::clicked, this, &AddToCollectionWindow::OnOkClicked);
    mCancelButton = entry_names::MakeCancelButton(this, 86);
    mCancelButton->setGeometry(183, 86, 80, 22);
    connect(mCancelButton, &QPushButton::clicked, this, &AddToCollectionWindow::OnCancelClicked);

    mNameLabel = entry_names::MakeLabel(this, QStringLiteral("NameLabel"),
                                        QStringLiteral("Font Collection Name:"), QRect(20, 20, 164, 20));

    setTabOrder(mCollectionComboBox, mOKButton);
    setTabOrder(mOKButton, mCancelButton);
    mCollectionComboBox->setFocus(Qt::OtherFocusReason);
}

AddToCollectionWindow::~AddToCollectionWindow() = default;

QString AddToCollectionWindow::ShowDialog(const QStringList &names, const QString &current,
                                          LocationPanel *callback)
{
    Q_ASSERT(callback);
    framework::DialogHandle<AddToCollectionWindow> window(new AddToCollectionWindow(callback->window()));
    {
        const QSignalBlocker quiet(window->CollectionComboBox());
        window->CollectionComboBox()->addItems(names);
    }
    if (!names.isEmpty())
        window->SelectRow(0);
    if (const qsizetype row = names.indexOf(current); row >= 0)
        window->SelectRow(int(row));
    // A typed name replaces the one preselected.
    window->CollectionComboBox()->lineEdit()->selectAll();
    // On the middle of the main screen, wherever the main window stands.
    Utilities::CenterOnMainScreen(*window);

    framework::RunModalDialog(*window);
    if (!window || !window->OKPressed())
        return QString();
    const QString name = window->Name();
    if (const qsizetype row = FindName(names, name); row >= 0)
        return names.at(row);

    // The name becomes part of a file name: refused before anything is made.
    if (!name.isEmpty()) {
        if (const QString problem = library::CollectionNameProblem(name); !problem.isEmpty()) {
            Utilities::ShowStopMessage(problem);
            return QString();
        }
    }
    // What would refuse the new collection is told before the question.
    if (!name.isEmpty() && !callback->NewCollectionCanTakeFonts(name))
        return QString();
    // The name is shown isolated; a question that names nothing ends at its
    // colon.
    if (!Utilities::AskYesNo(kNewCollectionQuestion + (name.isEmpty() ? name : Utilities::Isolated(name))))
        return QString();
    // A collection list that could not be saved (or read) takes no new
    // name, and no fonts go to a list file that nothing names.
    if (!callback->SaveNewFontCollection(name))
        return QString();
    return name;
}

void AddToCollectionWindow::SelectRow(int row)
{
    {
        const QSignalBlocker quiet(mCollectionComboBox);
        mCollectionComboBox->setCurrentIndex(row);
    }
    OnCollectionChosen();
}

void AddToCollectionWindow::OnCollectionChosen()
{
    mName = mCollectionComboBox->currentText();
}

void AddToCollectionWindow::OnCollectionTextEdited()
{
    mName = mCollectionComboBox->currentText().trimmed();
}

void AddToCollectionWindow::OnOkClicked()
{
    mOKPressed = true;
    accept();
}

void AddToCollectionWindow::OnCancelClicked()
{
    mOKPressed = false;
    reject();
}
