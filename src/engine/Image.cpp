/*
 * Sizes an image's RectTransform to its NativeSize; without a RectTransform nothing changes.
 */
#include "engine/Image.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace engine {

void Image::SetNativeSize() {
  if (auto* rt = GetComponent<RectTransform>()) rt->SizeDelta = NativeSize();
}

}  // namespace engine
