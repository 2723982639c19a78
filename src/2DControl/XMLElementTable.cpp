#include "2DControl/XMLInterfacePharse.h"

namespace Ctl2D {

// Each control family registers its elements from the file of its controls; add a family here.
void RegisterStandardElements(CXMLInterfacePharse& builder) {
    RegisterWindowElements(builder);
    RegisterEffectElements(builder);
    RegisterLabelElements(builder);
    RegisterValueElements(builder);
    RegisterListElements(builder);
    RegisterEditElements(builder);
    RegisterMeterElements(builder);
    RegisterEngineElements(builder);
    RegisterMenuElements(builder);
    RegisterTextElements(builder);
    RegisterTipElements(builder);
}

}  // namespace Ctl2D
