/*
 * Links the document's image, form and lists through the parameter codec.
 */
#include "ConfigDocument.h"

#include "params/ParamCodec.h"
#include "params/ParamMap.h"

bool ConfigDocument::IsChanged() {
    // The form is stored into the edited image first, so unsaved edits count as changes.
    StoreForm(Data.EditedImage);
    return !Data.IsUnchanged();
}

int ConfigDocument::ShowImage() {
    return ConvertMemoryToForm(Data.Image, Form, Lists);
}

int ConfigDocument::StoreForm(quint8* image) {
    return ConvertFormToMemory(image, Form, Lists);
}

bool ConfigDocument::HasKnownProductType() const {
    return ParamMap::IsKnownProductType(Data.Image[ParamMap::ProductType]);
}
