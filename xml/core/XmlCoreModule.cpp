#include "forest/xml/core/XmlCoreModule.h"

#include "forest/xml/core/e_DTDModel.h"
#include "forest/xml/core/e_XMLNodes.h"
#include "forest/xml/core/t_XMLLoader.h"
#include "forest/xml/core/t_XMLSaver.h"
#include "forest/xml/core/t_XSDLoad.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitXmlCoreModule()
{
    RegisterElementClasses<TXMLTool, TXMLLoader, TXMLLoad, TXML_NodeElement, TXML_FileElement, TXMLSaver, TXMLSave,
                           TDTDElements, TDTDModelElement, Txs_Type, Txs_Attributes, Txs_Attribute, Txs_AttributeType,
                           Txs_Union, Txs_SimpleTypes, Txs_Restriction, TDTDModel, TXSDLoad>();
}

} // namespace pluvo
