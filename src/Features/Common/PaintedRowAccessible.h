#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;

// A row an item view paints rather than a widget, as assistive technologies
// read it: it sits inside its view, where the view draws it, and answers for
// as long as both live. A screen adds what its rows are (role, texts) and
// what pressing them does.
class PaintedRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedRowAccessible(QAbstractItemView* view, const QModelIndex& index);
    // Public, unlike QAccessibleInterface's, so that a row made but not yet
    // registered is owned like any other object.
    ~PaintedRowAccessible() override;

    const QPersistentModelIndex& index() const;

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList keyBindingsForAction(const QString& action) const override;

protected:
    // Only while isValid().
    QAbstractItemView* view() const;

    // Whether the row is out of sight for a reason other than scrolling.
    virtual bool isHidden() const = 0;
    // Whether the row can be the view's current one.
    virtual bool takesFocus() const;

private:
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
};
