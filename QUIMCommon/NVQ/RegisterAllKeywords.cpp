#include "QUIMCommon/NVQ/RegisterAllKeywords.h"

#include "QUIMCommon/NVQ/CF_AbstractBitmapped.h"
#include "QUIMCommon/NVQ/CF_AbstractRectangular.h"
#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Event.h"
#include "QUIMCommon/NVQ/CF_Flags.h"
#include "QUIMCommon/NVQ/CF_Folder.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Image.h"
#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_Line.h"
#include "QUIMCommon/NVQ/CF_List.h"
#include "QUIMCommon/NVQ/CF_ModStamp.h"
#include "QUIMCommon/NVQ/CF_ModStampedObject.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CF_ParsableObject.h"
#include "QUIMCommon/NVQ/CF_Playable.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Property.h"
#include "QUIMCommon/NVQ/CF_Ressource.h"
#include "QUIMCommon/NVQ/CF_Script.h"
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"
#include "QUIMCommon/NVQ/CF_Slider.h"
#include "QUIMCommon/NVQ/CF_Sound.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "QUIMCommon/NVQ/CF_UID.h"
#include "QUIMCommon/NVQ/CF_Variant.h"
#include "QUIMCommon/NVQ/CF_Vector.h"
#include "QUIMCommon/NVQ/CF_Video.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/CF_float.h"

namespace NVQ {

namespace {
// A temporary object of the class registers its keywords and is destroyed.
template <class T> void Register() {
    T object;
    object.RegisterKeywords();
}
} // namespace

void RegisterAllKeywords() {
    // The one list of front-end classes. Keyword types are handed out in this order, so each class goes in
    // its place of the full order:
    //   CF_ParsableObject, CF_NamedObject, CF_Ressource, CF_Bitmap, CF_Font, CF_Playable, CF_Video, CF_Sound,
    //   CF_Folder, CF_ScriptOwner, CF_Script, CF_Event, CF_Project, CF_Element, CF_Line,
    //   CF_AbstractRectangular, CF_Box, CF_Dialog, CF_AbstractBitmapped, CF_Image, CF_Text, CF_Slider,
    //   CF_Property, CF_String, CF_Vector, CF_Int, CF_Identifier, CF_bool, CF_float, CF_UID, CF_Processor,
    //   CF_Process, CF_NDDataSet, CF_NDTabelle, CF_Variant, CF_List.
    Register<CF_ParsableObject>();
    Register<CF_NamedObject>();
    Register<CF_Ressource>();
    Register<CF_Bitmap>();
    Register<CF_Font>();
    Register<CF_Playable>();
    Register<CF_Video>();
    Register<CF_Sound>();
    Register<CF_Folder>();
    Register<CF_ScriptOwner>();
    Register<CF_Script>();
    Register<CF_Event>();
    Register<CF_Project>();
    Register<CF_Element>();
    Register<CF_Line>();
    Register<CF_AbstractRectangular>();
    Register<CF_Box>();
    Register<CF_Dialog>();
    Register<CF_AbstractBitmapped>();
    Register<CF_Image>();
    Register<CF_Text>();
    Register<CF_Slider>();
    Register<CF_Property>();
    Register<CF_String>();
    Register<CF_Vector>();
    Register<CF_Int>();
    Register<CF_Identifier>();
    Register<CF_bool>();
    Register<CF_float>();
    Register<CF_UID>();
    Register<CF_Processor>();
    Register<CF_Process>();
    Register<CF_NDDataSet>();
    Register<CF_NDTabelle>();
    Register<CF_Variant>();
    Register<CF_List>();
    // Not in the order above: the flag set, the stamp and the stamped object.
    Register<CF_Flags>();
    Register<CF_ModStamp>();
    Register<CF_ModStampedObject>();
}

} // namespace NVQ
