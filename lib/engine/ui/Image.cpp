/*
 * Copies the sprite's pixel size into the SizeDelta of the object's RectTransform.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetNativeSize() {
  if (auto* rt = GetComponent<RectTransform>()) rt->SizeDelta = NativeSize();
}

}  // namespace engine
