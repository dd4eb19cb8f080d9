/****************************************************************************
** Meta object code from reading C++ file 'cooperative_thread.h'
**
** Created by: The Qt Meta Object Compiler version 68 (Qt 6.4.2)
**
** WARNING! All changes made in this file will be lost!
*****************************************************************************/

#include <memory>
#include "../../../../src/framework/cooperative_thread.h"
#include <QtCore/qmetatype.h>
#if !defined(Q_MOC_OUTPUT_REVISION)
#error "The header file 'cooperative_thread.h' doesn't include <QObject>."
#elif Q_MOC_OUTPUT_REVISION != 68
#error "This file was generated using the moc from 6.4.2. It"
#error "cannot be used with the include files from this version of Qt."
#error "(The moc has changed too much.)"
#endif

#ifndef Q_CONSTINIT
#define Q_CONSTINIT
#endif

// The warning state saved here is restored by QT_WARNING_POP at the end, so deprecation warnings
// are silenced for the tables and functions in between and nowhere after them.
QT_BEGIN_MOC_NAMESPACE
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
namespace {
// Six offset and length pairs come first, then the characters of the six names. Each array is one
// char longer than its name, for the closing zero: 28 characters take char[29]. The integer table
// below refers to a name by its position among the pairs, so their order matters.
struct qt_meta_stringdata_framework__CooperativeThread_t {
    uint offsetsAndSizes[12];
    char stringdata0[29];
    char stringdata1[20];
    char stringdata2[1];
    char stringdata3[33];
    char stringdata4[9];
    char stringdata5[9];
};
// Offsets count from the start of the struct, hence the added size of the pairs. With a 4-byte
// uint the pairs take 48 bytes, so "UserInterfaceUpdate", 29 bytes into the characters, gets
// offset 77 and length 19.
#define QT_MOC_LITERAL(ofs, len) \
    uint(sizeof(qt_meta_stringdata_framework__CooperativeThread_t::offsetsAndSizes) + ofs), len 
Q_CONSTINIT static const qt_meta_stringdata_framework__CooperativeThread_t qt_meta_stringdata_framework__CooperativeThread = {
    {
        QT_MOC_LITERAL(0, 28),  // "framework::CooperativeThread"
        QT_MOC_LITERAL(29, 19),  // "UserInterfaceUpdate"
        QT_MOC_LITERAL(49, 0),  // ""
        QT_MOC_LITERAL(50, 32),  // "framework::UserInterfaceMessages"
        QT_MOC_LITERAL(83, 8),  // "messages"
        QT_MOC_LITERAL(92, 8)   // "Finished"
    },
    "framework::CooperativeThread",
    "UserInterfaceUpdate",
    "",
    "framework::UserInterfaceMessages",
    "messages",
    "Finished"
};
#undef QT_MOC_LITERAL
} // unnamed namespace

// Positions in this table are plain indexes into it. The header fills 14 entries, so the methods
// start at 14; two methods of six entries each put the first parameter list at 26, and its three
// entries put the second at 29. The 0x80000000 bit marks a type given by name, here string 3,
// instead of by a built-in type id.
Q_CONSTINIT static const uint qt_meta_data_framework__CooperativeThread[] = {

 // content:
      10,       // revision
       0,       // classname
       0,    0, // classinfo
       2,   14, // methods
       0,    0, // properties
       0,    0, // enums/sets
       0,    0, // constructors
       0,       // flags
       2,       // signalCount

 // signals: name, argc, parameters, tag, flags, initial metatype offsets
       1,    1,   26,    2, 0x06,    1 /* Public */,
       5,    0,   29,    2, 0x06,    3 /* Public */,

 // signals: parameters
    QMetaType::Void, 0x80000000 | 3,    4,
    QMetaType::Void,

       0        // eod
};

// The superclass link goes straight to QObject, so method numbering continues from QObject's. The
// type list must keep the order that the table's metatype offsets expect: the class at 0, the
// first signal's return and argument at 1 and 2, the second signal's return at 3.
Q_CONSTINIT const QMetaObject framework::CooperativeThread::staticMetaObject = { {
    QMetaObject::SuperData::link<QObject::staticMetaObject>(),
    qt_meta_stringdata_framework__CooperativeThread.offsetsAndSizes,
    qt_meta_data_framework__CooperativeThread,
    qt_static_metacall,
    nullptr,
    qt_incomplete_metaTypeArray<qt_meta_stringdata_framework__CooperativeThread_t,
        // Q_OBJECT / Q_GADGET
        QtPrivate::TypeAndForceComplete<CooperativeThread, std::true_type>,
        // method 'UserInterfaceUpdate'
        QtPrivate::TypeAndForceComplete<void, std::false_type>,
        QtPrivate::TypeAndForceComplete<const framework::UserInterfaceMessages &, std::false_type>,
        // method 'Finished'
        QtPrivate::TypeAndForceComplete<void, std::false_type>
    >,
    nullptr
} };

// Works with ids local to this class, 0 and 1, and reads _o only when invoking a method. Invoking
// a signal by id emits it.
void framework::CooperativeThread::qt_static_metacall(QObject *_o, QMetaObject::Call _c, int _id, void **_a)
{
    if (_c == QMetaObject::InvokeMetaMethod) {
        auto *_t = static_cast<CooperativeThread *>(_o);
        (void)_t;
        switch (_id) {
        case 0: _t->UserInterfaceUpdate((*reinterpret_cast< std::add_pointer_t<framework::UserInterfaceMessages>>(_a[1]))); break;
        case 1: _t->Finished(); break;
        default: ;
        }
    } else if (_c == QMetaObject::IndexOfMethod) {
        // For a lookup, _a[0] points to the result and _a[1] to a pointer to member function.
        // Without a match the result is left untouched.
        int *result = reinterpret_cast<int *>(_a[0]);
        {
            using _t = void (CooperativeThread::*)(const framework::UserInterfaceMessages & );
            if (_t _q_method = &CooperativeThread::UserInterfaceUpdate; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 0;
                return;
            }
        }
        {
            using _t = void (CooperativeThread::*)();
            if (_t _q_method = &CooperativeThread::Finished; *reinterpret_cast<_t *>(_a[1]) == _q_method) {
                *result = 1;
                return;
            }
        }
    }
}

const QMetaObject *framework::CooperativeThread::metaObject() const
{
    // A dynamic meta object, when one has been installed on this instance, takes precedence over
    // the static one.
    return QObject::d_ptr->metaObject ? QObject::d_ptr->dynamicMetaObject() : &staticMetaObject;
}

void *framework::CooperativeThread::qt_metacast(const char *_clname)
{
    if (!_clname) return nullptr;
    if (!strcmp(_clname, qt_meta_stringdata_framework__CooperativeThread.stringdata0))
        return static_cast<void*>(this);
    // The cast, unlike returning this directly, adjusts the pointer to the TaskThread base, which
    // need not start at the object's own address.
    if (!strcmp(_clname, "TaskThread"))
        return static_cast< TaskThread*>(this);
    return QObject::qt_metacast(_clname);
}

int framework::CooperativeThread::qt_metacall(QMetaObject::Call _c, int _id, void **_a)
{
    // QObject handles its own ids first and returns what remains, so from here on _id is local to
    // this class. A negative value means the call has been dealt with.
    _id = QObject::qt_metacall(_c, _id, _a);
    if (_id < 0)
        return _id;
    if (_c == QMetaObject::InvokeMetaMethod) {
        if (_id < 2)
            qt_static_metacall(this, _c, _id, _a);
        // Subtracted even when the id was not ours, so a subclass can continue counting: 1 emits
        // Finished and returns -1, while 5 does nothing here and returns 3.
        _id -= 2;
    } else if (_c == QMetaObject::RegisterMethodArgumentMetaType) {
        if (_id < 2)
            *reinterpret_cast<QMetaType *>(_a[0]) = QMetaType();
        _id -= 2;
    }
    return _id;
}

// SIGNAL 0
void framework::CooperativeThread::UserInterfaceUpdate(const framework::UserInterfaceMessages & _t1)
{
    // Slot 0 is for a return value, which a signal returning void lacks; slot 1 holds the
    // argument's address, not a copy. std::addressof gets it even if the type overloads operator&.
    void *_a[] = { nullptr, const_cast<void*>(reinterpret_cast<const void*>(std::addressof(_t1))) };
    QMetaObject::activate(this, &staticMetaObject, 0, _a);
}

// SIGNAL 1
void framework::CooperativeThread::Finished()
{
    QMetaObject::activate(this, &staticMetaObject, 1, nullptr);
}
QT_WARNING_POP
QT_END_MOC_NAMESPACE
