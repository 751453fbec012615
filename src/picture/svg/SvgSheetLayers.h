#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

// The layers (filter, mask, clip path, see-through opacity) that style
// declarations ask for, and which elements a style sheet's rules may give
// them to. A rule is matched by its selectors' last part only, leaving out
// what it says of ancestors, attributes and states: an element may be
// charged for a rule that does not apply to it, never the other way round.
namespace SvgSheetLayers {

// The charge of each layer property: a filter, a mask, a clip path, an
// opacity below one.
using TCharges = std::array<qint64, 4>;

// What declarations (a style attribute or a rule's block) ask for.
TCharges Declared(QStringView declarations);
// What one presentation attribute asks for; 0 for any other attribute.
qint64 AttributeCharge(QStringView property, QStringView value);
// The sum over the properties.
qint64 Total(const TCharges& charges);

class TSheet {
  public:
    // Reads the rules of one style sheet (a <style> element's text).
    void Add(QStringView sheet);
    // The most any rule may give an element of this name, id and classes.
    TCharges For(const QString& name, const QString& id, const QStringList& classes) const;
    bool IsEmpty() const { return FEmpty; }

  private:
    void AddRule(QStringView selectors, const TCharges& charges);

    bool FEmpty = true;
    TCharges FUniversal{};
    QHash<QString, TCharges> FByType;
    QHash<QString, TCharges> FById;
    QHash<QString, TCharges> FByClass;
};

} // namespace SvgSheetLayers
