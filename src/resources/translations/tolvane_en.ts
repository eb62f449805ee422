<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>Tolvane·随笔</source>
        <translation>Tolvane Moments</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>Close Window</translation>
    </message>
    <message>
        <source>退出Tolvane·随笔</source>
        <translation>Quit Tolvane Moments</translation>
    </message>
    <message>
        <source>打开写作窗口</source>
        <translation>Open Writing Window</translation>
    </message>
    <message>
        <source>请先输入生活感悟内容</source>
        <translation>Write something first</translation>
    </message>
    <message>
        <source>端侧润色失败：%@</source>
        <translation>Polishing failed: %@</translation>
    </message>
    <message>
        <source>端侧模型返回为空，已保留原文</source>
        <translation>The local model returned nothing; your original text was kept</translation>
    </message>
    <message>
        <source>未检测到本机语言模型服务，请先启动本地模型服务（如 llama-server 或 Ollama）</source>
        <translation>No local language model service found. Start one first (for example llama-server or Ollama)</translation>
    </message>
    <message>
        <source>端侧语言模型正在准备或下载中，请稍后再试</source>
        <translation>The local language model is still loading or downloading. Try again later</translation>
    </message>
    <message>
        <source>端侧语言模型暂不可用，已保留原文</source>
        <translation>The local language model is unavailable; your original text was kept</translation>
    </message>
    <message numerus="yes">
        <source>本机语言模型在 %d 秒内没有回应</source>
        <translation>
            <numerusform>The local language model didn’t respond within %d second</numerusform>
            <numerusform>The local language model didn’t respond within %d seconds</numerusform>
        </translation>
    </message>
    <message>
        <source>本机语言模型的回答无法识别</source>
        <translation>The local language model’s reply couldn’t be understood</translation>
    </message>
    <message>
        <source>配对码错误次数过多，请稍后重试</source>
        <translation>Too many wrong pairing codes. Try again later</translation>
    </message>
    <message>
        <source>请求内容无效</source>
        <translation>Invalid request</translation>
    </message>
    <message>
        <source>手机端写入失败，请重试</source>
        <translation>The phone couldn’t save the moment. Try again</translation>
    </message>
    <message>
        <source>连接手机失败：%@</source>
        <translation>Couldn’t connect to the phone: %@</translation>
    </message>
    <message>
        <source>配对码不正确，请核对手机上的 4 位配对码</source>
        <translation>Wrong pairing code. Check the 4-digit code on your phone</translation>
    </message>
    <message>
        <source>发送超时，请确认旁边的 iPhone 亮屏且「Tolvane」在前台</source>
        <translation>Sending timed out. Make sure your iPhone is nearby and unlocked, with “Tolvane” open</translation>
    </message>
    <message>
        <source>收到无法解析的手机端响应</source>
        <translation>The phone sent a reply that couldn’t be read</translation>
    </message>
    <message>
        <source>剪贴板图片.jpg</source>
        <translation>Clipboard image.jpg</translation>
    </message>
    <message>
        <source>无法识别所选图片格式</source>
        <translation>Unrecognized image format</translation>
    </message>
    <message>
        <source>图片压缩编码失败</source>
        <translation>Couldn’t compress the image</translation>
    </message>
    <message>
        <source>图片不完整或已损坏</source>
        <translation>Image is incomplete or damaged</translation>
    </message>
    <message>
        <source>图片超过 1 亿像素</source>
        <translation>Image is larger than 100 megapixels</translation>
    </message>
    <message>
        <source>无法读取文件“%@”：%@</source>
        <translation>Couldn’t read file “%@”: %@</translation>
    </message>
    <message>
        <source>已清空当前草稿</source>
        <translation>Draft cleared</translation>
    </message>
    <message>
        <source>请输入手机上显示的 4 位数字配对码</source>
        <translation>Enter the 4-digit pairing code shown on your phone</translation>
    </message>
    <message>
        <source>✅ 已配对并连接到「%@」</source>
        <translation>✅ Paired and connected to “%@”</translation>
    </message>
    <message>
        <source>已解除与「%@」的配对</source>
        <translation>Unpaired from “%@”</translation>
    </message>
    <message>
        <source>已清除所有已配对设备</source>
        <translation>All paired devices removed</translation>
    </message>
    <message>
        <source>正在重新扫描身旁的「Tolvane」…</source>
        <translation>Scanning again for “Tolvane” nearby…</translation>
    </message>
    <message>
        <source>已添加配图（%@）</source>
        <translation>Photo added (%@)</translation>
    </message>
    <message>
        <source>已从剪贴板粘贴配图（%@）</source>
        <translation>Photo pasted from clipboard (%@)</translation>
    </message>
    <message>
        <source>正在发送，请稍候再添加配图</source>
        <translation>Sending. Add the photo when it’s done</translation>
    </message>
    <message>
        <source>拖入图片.jpg</source>
        <translation>Dropped image.jpg</translation>
    </message>
    <message>
        <source>✨ 端侧 AI 润色完成</source>
        <translation>✨ AI polish done</translation>
    </message>
    <message>
        <source>请先写点什么再发送</source>
        <translation>Write something before sending</translation>
    </message>
    <message>
        <source>内容已超出 %d 字上限，请精简后再发</source>
        <translation>Text exceeds the %d-character limit. Shorten it before sending</translation>
    </message>
    <message>
        <source>请先点击顶部状态栏选择并配对你的 iPhone</source>
        <translation>Click the status bar at the top to choose and pair your iPhone first</translation>
    </message>
    <message>
        <source>请先输入手机上显示的 4 位配对码</source>
        <translation>Enter the 4-digit pairing code shown on your phone first</translation>
    </message>
    <message>
        <source>✅ 该感悟已在「%@」中存在</source>
        <translation>✅ This moment is already on “%@”</translation>
    </message>
    <message>
        <source>✅ 已同步到「%@」</source>
        <translation>✅ Sent to “%@”</translation>
    </message>
    <message>
        <source>⚠️ 发送失败：%@</source>
        <translation>⚠️ Sending failed: %@</translation>
    </message>
    <message numerus="yes">
        <source>📥 已暂存待发队列（共 %d 条），手机上线后自动发送</source>
        <translation>
            <numerusform>📥 Added to the queue (%d moment in total); it will be sent when the phone comes online</numerusform>
            <numerusform>📥 Added to the queue (%d moments in total); it will be sent when the phone comes online</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>📥 手机暂未在线，已暂存待发队列（共 %d 条）</source>
        <translation>
            <numerusform>📥 Phone is offline; added to the queue (%d moment in total)</numerusform>
            <numerusform>📥 Phone is offline; added to the queue (%d moments in total)</numerusform>
        </translation>
    </message>
    <message>
        <source>请先在身旁 iPhone 上打开「Tolvane」</source>
        <translation>Open “Tolvane” on your iPhone first</translation>
    </message>
    <message>
        <source>请先输入 4 位配对码</source>
        <translation>Enter the 4-digit pairing code first</translation>
    </message>
    <message>
        <source>⚠️ 自动补发失败：配对码不正确，请点击钥匙图标核对</source>
        <translation>⚠️ Automatic sending failed: wrong pairing code. Click the key icon to check it</translation>
    </message>
    <message>
        <source>⚠️ 自动补发中断：%@</source>
        <translation>⚠️ Automatic sending stopped: %@</translation>
    </message>
    <message numerus="yes">
        <source>⏸️ 所选手机已变更，剩余 %d 条待发感悟仍在队列中</source>
        <translation>
            <numerusform>⏸️ The selected phone changed; %d queued moment is still waiting</numerusform>
            <numerusform>⏸️ The selected phone changed; %d queued moments are still waiting</numerusform>
        </translation>
    </message>
    <message>
        <source>⚠️ 部分发送失败：%@</source>
        <translation>⚠️ Some moments weren’t sent: %@</translation>
    </message>
    <message>
        <source>⚠️ 发送中断：%@</source>
        <translation>⚠️ Sending stopped: %@</translation>
    </message>
    <message numerus="yes">
        <source>🚀 已自动将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>🚀 Automatically sent %d queued moment to “%@”</numerusform>
            <numerusform>🚀 Automatically sent %d queued moments to “%@”</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>✅ 已将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>✅ Sent %d queued moment to “%@”</numerusform>
            <numerusform>✅ Sent %d queued moments to “%@”</numerusform>
        </translation>
    </message>
    <message>
        <source>已复制正文到剪贴板</source>
        <translation>Text copied to clipboard</translation>
    </message>
    <message>
        <source>清空并新建随笔</source>
        <translation>Clear and Start New Moment</translation>
    </message>
    <message>
        <source>选择配图…</source>
        <translation>Choose Photo…</translation>
    </message>
    <message>
        <source>从剪贴板粘贴配图</source>
        <translation>Paste Photo from Clipboard</translation>
    </message>
    <message>
        <source>切换 原文 / AI 润色</source>
        <translation>Toggle Original / AI Polish</translation>
    </message>
    <message>
        <source>重新润色</source>
        <translation>Polish Again</translation>
    </message>
    <message>
        <source>发送到Tolvane</source>
        <translation>Send to Tolvane</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>随笔</source>
        <translation>Moment</translation>
    </message>
    <message>
        <source>剪贴板中未检测到图片</source>
        <translation>No image on the clipboard</translation>
    </message>
    <message>
        <source>记录此刻的生活感悟…（支持拖入或 ⌘V 粘贴 1 张图片）</source>
        <translation>Write down this moment… (drop or paste one image with ⌘V)</translation>
    </message>
    <message>
        <source>已连接 · %@</source>
        <translation>Connected · %@</translation>
    </message>
    <message>
        <source>发现 iPhone · 点击配对</source>
        <translation>iPhone found · Click to pair</translation>
    </message>
    <message>
        <source>为防止误传，请手动选择你的 iPhone 并输入 4 位配对码</source>
        <translation>To avoid sending to the wrong phone, choose your iPhone and enter its 4-digit pairing code</translation>
    </message>
    <message>
        <source>请打开iPhone上的「Tolvane」应用</source>
        <translation>Open the “Tolvane” app on your iPhone</translation>
    </message>
    <message>
        <source>请保持旁边 iPhone 亮屏且「Tolvane」处于前台（点击重新扫描）</source>
        <translation>Keep your iPhone nearby and unlocked, with “Tolvane” open (click to scan again)</translation>
    </message>
    <message>
        <source>解除当前配对</source>
        <translation>Unpair Phone</translation>
    </message>
    <message>
        <source>重新扫描</source>
        <translation>Scan Again</translation>
    </message>
    <message>
        <source>松开以添加配图（最多 1 张）</source>
        <translation>Drop to add a photo (one at most)</translation>
    </message>
    <message>
        <source>选择 1 张图片（也支持直接拖放或 ⌘V 粘贴）</source>
        <translation>Choose an image (or drop it here, or paste with ⌘V)</translation>
    </message>
    <message>
        <source>基于原文重新润色</source>
        <translation>Polish the original text again</translation>
    </message>
    <message>
        <source>名片精选</source>
        <translation>Show on Card</translation>
    </message>
    <message>
        <source>开启后在个人名片下方展示此随笔</source>
        <translation>When on, this moment is shown below your personal card</translation>
    </message>
    <message>
        <source>更换配图</source>
        <translation>Change Photo</translation>
    </message>
    <message>
        <source>配图</source>
        <translation>Photo</translation>
    </message>
    <message>
        <source>发送中…</source>
        <translation>Sending…</translation>
    </message>
    <message>
        <source>暂存待发队列</source>
        <translation>Add to Queue</translation>
    </message>
    <message>
        <source>立即局域网直推至身旁 iPhone（⌘↩）</source>
        <translation>Send to your nearby iPhone over the local network now (⌘↩)</translation>
    </message>
    <message>
        <source>手机暂未在线，先存入待发队列（⌘↩）</source>
        <translation>Phone is offline; add to the queue for now (⌘↩)</translation>
    </message>
    <message>
        <source>配对码</source>
        <translation>Pairing code</translation>
    </message>
    <message>
        <source>查看待发队列</source>
        <translation>Show queue</translation>
    </message>
    <message>
        <source>查看最近已发送记录</source>
        <translation>Show recently sent</translation>
    </message>
    <message>
        <source>清空当前草稿</source>
        <translation>Clear draft</translation>
    </message>
    <message>
        <source>已存 %@</source>
        <translation>Saved at %@</translation>
    </message>
    <message>
        <source>配对码已配置（点击修改）</source>
        <translation>Pairing code set (click to change)</translation>
    </message>
    <message>
        <source>设置 4 位配对码</source>
        <translation>Set 4-digit pairing code</translation>
    </message>
    <message>
        <source>取消窗口置顶</source>
        <translation>Don’t keep on top</translation>
    </message>
    <message>
        <source>窗口置顶</source>
        <translation>Keep on top</translation>
    </message>
    <message>
        <source>在 Wayland 下窗口的前后次序由桌面决定，无法保持置顶</source>
        <translation>On Wayland the desktop decides the window order, so the window cannot be kept on top</translation>
    </message>
    <message>
        <source>清空未发送草稿</source>
        <translation>Discard Unsent Draft</translation>
    </message>
    <message>
        <source>当前无未发送草稿，随时记录此刻的生活感悟。</source>
        <translation>No unsent draft. Write down a moment whenever you like.</translation>
    </message>
    <message>
        <source>草稿进行中：%d / %d 字</source>
        <translation>Draft in progress: %d / %d characters</translation>
    </message>
    <message>
        <source> · 已附 1 张配图</source>
        <translation> · 1 photo attached</translation>
    </message>
    <message numerus="yes">
        <source>待发队列：%d 条（上线自动同步）</source>
        <translation>
            <numerusform>Queue: %d moment (sent when the phone comes online)</numerusform>
            <numerusform>Queue: %d moments (sent when the phone comes online)</numerusform>
        </translation>
    </message>
    <message>
        <source>全部发送</source>
        <translation>Send All</translation>
    </message>
    <message>
        <source>手机上线时自动静默发送</source>
        <translation>Send automatically when the phone comes online</translation>
    </message>
    <message>
        <source>待发队列（%d）</source>
        <translation>Queue (%d)</translation>
    </message>
    <message>
        <source>当前未检测到在线手机，下次打开身旁「Tolvane」时将自动同步。</source>
        <translation>No phone online. The queue will be sent the next time you open “Tolvane” on your phone.</translation>
    </message>
    <message>
        <source>当前未检测到在线手机，打开身旁「Tolvane」后可点击上方按钮发送。</source>
        <translation>No phone online. Open “Tolvane” on your phone, then click the button above to send.</translation>
    </message>
    <message>
        <source>含配图</source>
        <translation>With photo</translation>
    </message>
    <message>
        <source>点击查看大图</source>
        <translation>Click to view full size</translation>
    </message>
    <message>
        <source>移除配图</source>
        <translation>Remove photo</translation>
    </message>
    <message>
        <source>已添加配图</source>
        <translation>Photo added</translation>
    </message>
    <message>
        <source>拍摄于 %@</source>
        <translation>Taken %@</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>选择 1 张配图</source>
        <translation>Choose a Photo</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>配图预览</source>
        <translation>Photo Preview</translation>
    </message>
    <message>
        <source>请在 iPhone「Tolvane -&gt; 随笔 -&gt; Mac 桌面投递」查看 4 位数字配对码。验证后将自动记住该设备。</source>
        <translation>Find the 4-digit pairing code on your iPhone under “Tolvane -&gt; Moments -&gt; Mac Desktop Delivery”. Once verified, this device is remembered.</translation>
    </message>
    <message>
        <source>清除配对</source>
        <translation>Remove Pairing</translation>
    </message>
    <message>
        <source>验证并配对</source>
        <translation>Verify and Pair</translation>
    </message>
    <message>
        <source>配对「%@」</source>
        <translation>Pair “%@”</translation>
    </message>
    <message>
        <source>局域网配对码</source>
        <translation>Local network pairing code</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>润色中</source>
        <translation>Polishing</translation>
    </message>
    <message>
        <source>AI 润色</source>
        <translation>AI Polish</translation>
    </message>
    <message>
        <source>使用端侧大模型润色并切换对比（⌘⇧P）</source>
        <translation>Polish with the local language model and switch to compare (⌘⇧P)</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>最近已发送（%d）</source>
        <translation>Recently sent (%d)</translation>
    </message>
    <message>
        <source>复制正文</source>
        <translation>Copy text</translation>
    </message>
    <message>
        <source>⚠️ 另有设备冒用你已配对 iPhone 的标识，请认准名称</source>
        <translation>⚠️ Another device is using your paired iPhone’s identity. Check the name carefully</translation>
    </message>
    <message>
        <source>%@（未验证）</source>
        <translation>%@ (unverified)</translation>
    </message>
    <message>
        <source>与手机之间的连接没有加密，请只在你信任的网络中发送随笔。</source>
        <translation>The connection to your phone isn’t encrypted. Only send moments on networks you trust.</translation>
    </message>
    <message>
        <source>端侧模型返回内容过长，已保留原文</source>
        <translation>The local model’s reply was too long; your original text was kept</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>Not a regular file</translation>
    </message>
    <message>
        <source>文件超过 200 MB</source>
        <translation>File is larger than 200 MB</translation>
    </message>
    <message>
        <source>读取超时</source>
        <translation>Reading timed out</translation>
    </message>
    <message>
        <source>⚠️ 草稿超过 10 万字，未载入</source>
        <translation>⚠️ The draft is over 100,000 characters and wasn’t loaded</translation>
    </message>
    <message>
        <source>⚠️ 草稿超过 10 万字，未载入，已另存为 %@</source>
        <translation>⚠️ The draft is over 100,000 characters and wasn’t loaded; it was saved as %@</translation>
    </message>
    <message>
        <source>⚠️ 有文件已损坏，已另存为 %@</source>
        <translation>⚠️ A file was damaged; it was saved as %@</translation>
    </message>
    <message numerus="yes">
        <source>⚠️ 发送记录中有 %d 条无法读取，原文件已另存为 %@</source>
        <translation>
            <numerusform>⚠️ %d entry in the sent history couldn’t be read; the original file was saved as %@</numerusform>
            <numerusform>⚠️ %d entries in the sent history couldn’t be read; the original file was saved as %@</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>⚠️ 待发队列中有 %d 条无法读取，原文件已另存为 %@</source>
        <translation>
            <numerusform>⚠️ %d moment in the queue couldn’t be read; the original file was saved as %@</numerusform>
            <numerusform>⚠️ %d moments in the queue couldn’t be read; the original file was saved as %@</numerusform>
        </translation>
    </message>
    <message>
        <source>照片路径须为绝对路径：%@</source>
        <translation>The photo path must be absolute: %@</translation>
    </message>
    <message>
        <source>⚠️ 待发队列未能保存：%@</source>
        <translation>⚠️ Couldn’t save the queue: %@</translation>
    </message>
    <message>
        <source>已暂存待发队列</source>
        <translation>Added to the queue</translation>
    </message>
    <message>
        <source>⚠️ 已同步到「%@」，但发送记录未能保存</source>
        <translation>⚠️ Sent to “%@”, but the sent history couldn’t be saved</translation>
    </message>
    <message>
        <source>已送达「%@」</source>
        <translation>Delivered to “%@”</translation>
    </message>
    <message>
        <source>⚠️ 未能存入待发队列：%@（内容仍在编辑器中）</source>
        <translation>⚠️ Couldn’t add to the queue: %@ (your text is still in the editor)</translation>
    </message>
    <message>
        <source>待发队列已满，请先发送或删除部分待发感悟</source>
        <translation>The queue is full: send or remove some queued moments first</translation>
    </message>
    <message>
        <source>⚠️ 待发队列已满，请先发送或删除部分待发感悟（内容仍在编辑器中）</source>
        <translation>⚠️ The queue is full: send or remove some queued moments first (your text is still in the editor)</translation>
    </message>
    <message>
        <source>⚠️ 发送记录未能保存：%@</source>
        <translation>⚠️ Couldn’t save the sent history: %@</translation>
    </message>
    <message>
        <source>⚠️ 未能保存：%@</source>
        <translation>⚠️ Couldn’t save: %@</translation>
    </message>
    <message>
        <source>Tolvane·随笔：写下此刻，发送到身旁的手机。
  tolvane send [--photo 文件] [--card] [文字]</source>
        <translation>Tolvane Moments: write down this moment and send it to your phone nearby.
  tolvane send [--photo FILE] [--card] [TEXT]</translation>
    </message>
    <message>
        <source>在托盘中启动，不打开窗口；已在运行时什么也不做。</source>
        <translation>Start in the tray without opening a window; do nothing if already running.</translation>
    </message>
    <message>
        <source>让正在运行的 Tolvane 保存并退出。</source>
        <translation>Make the running Tolvane save and quit.</translation>
    </message>
    <message>
        <source>send：附上这张照片。</source>
        <translation>send: attach this photo.</translation>
    </message>
    <message>
        <source>send：在手机的名片下展示。</source>
        <translation>send: show it below the card on the phone.</translation>
    </message>
    <message>
        <source>发送一条随笔；文字缺省或为 - 时从标准输入读取。</source>
        <translation>Send a moment; reads standard input when the text is missing or is -.</translation>
    </message>
    <message>
        <source>未知的命令：%@</source>
        <translation>Unknown command: %@</translation>
    </message>
    <message>
        <source>send 只接受一段文字（含空格时请加引号）</source>
        <translation>send takes a single text (quote it if it contains spaces)</translation>
    </message>
    <message>
        <source>send、--background 与 --quit 只能选一个</source>
        <translation>Use only one of send, --background and --quit</translation>
    </message>
    <message>
        <source>--photo 与 --card 只用于 send</source>
        <translation>--photo and --card only work with send</translation>
    </message>
    <message>
        <source>文字不是有效的 UTF-8 编码</source>
        <translation>The text isn’t valid UTF-8</translation>
    </message>
    <message>
        <source>文字含有无法发送的字符（空字符或不成对的代理项）</source>
        <translation>The text contains characters that can’t be sent (a NUL character or an unpaired surrogate)</translation>
    </message>
    <message>
        <source>--photo 需要一个文件</source>
        <translation>--photo needs a file</translation>
    </message>
    <message>
        <source>照片路径不是有效的 UTF-8 编码</source>
        <translation>The photo path isn’t valid UTF-8</translation>
    </message>
    <message>
        <source>正在运行的 Tolvane 没有响应，请稍后再试</source>
        <translation>The running Tolvane isn’t responding. Try again later</translation>
    </message>
    <message>
        <source>无法读取标准输入</source>
        <translation>Couldn’t read standard input</translation>
    </message>
    <message>
        <source>Tolvane 在完成之前退出了</source>
        <translation>Tolvane quit before finishing</translation>
    </message>
    <message>
        <source>无法启动 Tolvane</source>
        <translation>Couldn’t start Tolvane</translation>
    </message>
    <message>
        <source>无法使用数据文件夹 %@：%@</source>
        <translation>Can’t use the data folder %@: %@</translation>
    </message>
    <message>
        <source>没有图形会话，无法启动 Tolvane：DISPLAY 与 WAYLAND_DISPLAY 均未设置</source>
        <translation>No graphical session, so Tolvane can’t start: neither DISPLAY nor WAYLAND_DISPLAY is set</translation>
    </message>
    <message>
        <source>用 tolvane --help 查看用法。</source>
        <translation>Run tolvane --help for usage.</translation>
    </message>
    <message>
        <source>⚠️ 未能设为登录时启动：%@</source>
        <translation>⚠️ Couldn’t turn on start at login: %@</translation>
    </message>
    <message>
        <source>打开编写窗口</source>
        <translation>Open the Composer</translation>
    </message>
    <message>
        <source>全局快捷键</source>
        <translation>Global Shortcut</translation>
    </message>
    <message>
        <source>此桌面上请在其设置中把命令 tolvane 绑定到快捷键</source>
        <translation>On this desktop, bind the command tolvane to a shortcut in the desktop’s own settings</translation>
    </message>
    <message>
        <source>⚠️ %@ 不能用作全局快捷键：需要包含 Ctrl、Alt 或 Super</source>
        <translation>⚠️ %@ can’t be a global shortcut: it needs Ctrl, Alt or Super</translation>
    </message>
    <message>
        <source>⚠️ 全局快捷键 %@ 已被其他程序占用</source>
        <translation>⚠️ The global shortcut %@ is already taken by another program</translation>
    </message>
    <message>
        <source>⚠️ 此桌面无法设置全局快捷键 %@</source>
        <translation>⚠️ This desktop can’t set the global shortcut %@</translation>
    </message>
    <message>
        <source>⚠️ 桌面未能设置全局快捷键 %@</source>
        <translation>⚠️ The desktop couldn’t set the global shortcut %@</translation>
    </message>
    <message>
        <source>⚠️ 未能取消登录时启动：%@</source>
        <translation>⚠️ Couldn’t turn off start at login: %@</translation>
    </message>
    <message>
        <source>登录时启动</source>
        <translation>Start at Login</translation>
    </message>
    <message>
        <source>手机未回复就关闭了连接</source>
        <translation>The phone closed the connection without replying</translation>
    </message>
    <message>
        <source>请输入手机的地址</source>
        <translation>Enter your phone’s address</translation>
    </message>
    <message>
        <source>端口须是 1 到 65535 之间的数字</source>
        <translation>The port must be a number from 1 to 65535</translation>
    </message>
    <message>
        <source>这不是有效的 IP 地址或主机名</source>
        <translation>This isn’t a valid IP address or host name</translation>
    </message>
    <message>
        <source>找不到名为「%@」的主机</source>
        <translation>No host named “%@” was found</translation>
    </message>
    <message>
        <source>%@ 没有像手机那样应答，请核对地址和端口，并让「Tolvane」保持在前台</source>
        <translation>%@ didn’t answer as a phone. Check the address and port, and keep “Tolvane” in the foreground</translation>
    </message>
    <message>
        <source>%@ 上的服务不是「Tolvane」手机，请核对地址和端口</source>
        <translation>The service at %@ is not a “Tolvane” phone. Check the address and port</translation>
    </message>
    <message>
        <source>该服务不是「Tolvane」手机，配对码没有发给它</source>
        <translation>This service is not a “Tolvane” phone; the pairing code was not sent to it</translation>
    </message>
    <message>
        <source>正在查找身旁的 iPhone…</source>
        <translation>Looking for your iPhone nearby…</translation>
    </message>
    <message>
        <source>未安装 avahi-daemon</source>
        <translation>avahi-daemon isn’t installed</translation>
    </message>
    <message>
        <source>查找手机要用 DNS-SD 服务 avahi-daemon，但本机没有安装。请在终端里运行：%@</source>
        <translation>Finding your phone needs the DNS-SD service avahi-daemon, which isn’t installed on this computer. Run this in a terminal: %@</translation>
    </message>
    <message>
        <source>avahi-daemon 未运行</source>
        <translation>avahi-daemon isn’t running</translation>
    </message>
    <message>
        <source>avahi-daemon 已安装但没有运行，所以找不到手机。请在终端里运行：%@</source>
        <translation>avahi-daemon is installed but not running, so no phone can be found. Run this in a terminal: %@</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了请求</source>
        <translation>avahi-daemon refused the request</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了本应用的查找请求。请检查它的设置，然后重新扫描。</source>
        <translation>avahi-daemon refused this app’s search. Check its settings, then scan again.</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了本应用的查找请求（%@）。请检查它的设置，然后重新扫描。</source>
        <translation>avahi-daemon refused this app’s search (%@). Check its settings, then scan again.</translation>
    </message>
    <message>
        <source>未连接网络</source>
        <translation>Not connected to a network</translation>
    </message>
    <message>
        <source>本机没有带地址的网络接口。请连上手机所在的 Wi-Fi 或有线网络。</source>
        <translation>No network interface on this computer has an address. Connect to the Wi-Fi or wired network your phone is on.</translation>
    </message>
    <message>
        <source>已查找 %d 秒，仍未发现手机。可能是：手机上的「Tolvane」不在前台；防火墙拦截了 mDNS（UDP 5353 端口）；VPN 或隔离设备的 Wi-Fi（如访客网络）挡住了发现。可以重新扫描，或按地址连接。</source>
        <translation>No phone found after %d seconds of searching. Perhaps “Tolvane” isn’t in the foreground on your phone, a firewall is blocking mDNS (UDP port 5353), or a VPN or a Wi-Fi that keeps devices apart (such as a guest network) is in the way. Scan again, or connect by address.</translation>
    </message>
    <message>
        <source>已移除「%@」</source>
        <translation>Removed “%@”</translation>
    </message>
    <message>
        <source>按地址连接手机</source>
        <translation>Connect to a Phone by Address</translation>
    </message>
    <message>
        <source>填写手机的 IP 地址或主机名，可加端口（不填时为 %d）。</source>
        <translation>Enter the phone’s IP address or host name, optionally with a port (%d if none is given).</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>%@（手动添加）</source>
        <translation>%@ (added by hand)</translation>
    </message>
    <message>
        <source>按地址连接…</source>
        <translation>Connect by Address…</translation>
    </message>
    <message>
        <source>移除手动添加的地址</source>
        <translation>Remove an Address Added by Hand</translation>
    </message>
    <message>
        <source>%@（无应答）</source>
        <translation>%@ (not answering)</translation>
    </message>
    <message>
        <source>没有可用的系统密钥环（Secret Service），配对码只保存到应用退出为止。</source>
        <translation>No system keyring (Secret Service) is available, so pairing codes are kept only until the app quits.</translation>
    </message>
    <message>
        <source>无法载入程序的组件：%@</source>
        <translation>Couldn’t load a part of the program: %@</translation>
    </message>
    <message>
        <source>在 %@ 没有模型服务回应，请先启动本地模型服务（如 llama-server 或 Ollama）</source>
        <translation>No model server answered at %@. Start a local model server first (such as llama-server or Ollama)</translation>
    </message>
    <message>
        <source>模型服务 %@ 上没有名为“%@”的模型，它列出的模型有：%@</source>
        <translation>The model server at %@ has no model named “%@”. It lists: %@</translation>
    </message>
    <message>
        <source>模型服务 %@ 只列出了嵌入模型（%@），没有可用来润色的对话模型</source>
        <translation>The model server at %@ lists only embedding models (%@) and no chat model that can polish</translation>
    </message>
    <message>
        <source>模型服务 %@ 返回了错误：%@</source>
        <translation>The model server at %@ answered with an error: %@</translation>
    </message>
    <message>
        <source>模型服务地址“%@”不是 http(s) 网址</source>
        <translation>The model server address “%@” is not an http(s) URL</translation>
    </message>
    <message>
        <source>风格来自你的手机：%@；润色程度：%@</source>
        <translation>Style from your phone: %@; level: %@</translation>
    </message>
    <message>
        <source>模型服务</source>
        <translation>Model Server</translation>
    </message>
    <message>
        <source>没有回应</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>%@ 已回应</source>
        <translation>%@ answered</translation>
    </message>
    <message>
        <source>已回应，模型仍在加载</source>
        <translation>answered; the model is still loading</translation>
    </message>
    <message>
        <source>已回应，但回答无法识别</source>
        <translation>answered, but the answer could not be read</translation>
    </message>
    <message>
        <source>已回应，但出错：%@</source>
        <translation>answered with an error: %@</translation>
    </message>
    <message>
        <source>请输入以 http:// 或 https:// 开头的网址，例如 http://127.0.0.1:8080/v1</source>
        <translation>Enter a URL that starts with http:// or https://, for example http://127.0.0.1:8080/v1</translation>
    </message>
    <message>
        <source>未尝试（前面的地址已回应）</source>
        <translation>not tried (an earlier address answered)</translation>
    </message>
    <message>
        <source>%@ 位于 %@，润色使用模型 %@</source>
        <translation>%@ at %@; polishing uses %@</translation>
    </message>
    <message>
        <source>没有模型服务回应</source>
        <translation>No model server answered</translation>
    </message>
    <message>
        <source>正在测试…</source>
        <translation>Testing…</translation>
    </message>
    <message>
        <source>模型已作答，用时 %@ 秒</source>
        <translation>The model answered in %@ s</translation>
    </message>
    <message>
        <source>打开偏好设置…</source>
        <translation>Open Preferences…</translation>
    </message>
    <message>
        <source>自动查找本机的模型服务</source>
        <translation>Find the model server on this computer automatically</translation>
    </message>
    <message>
        <source>使用这个地址：</source>
        <translation>Use this address:</translation>
    </message>
    <message>
        <source>服务地址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>依次尝试：</source>
        <translation>Tried in order:</translation>
    </message>
    <message>
        <source>重新查找</source>
        <translation>Look Again</translation>
    </message>
    <message>
        <source>结果：</source>
        <translation>Result:</translation>
    </message>
    <message>
        <source>模型：</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>秒内没有回答就放弃，保留原文</source>
        <translation>seconds without an answer, then give up and keep the original</translation>
    </message>
    <message>
        <source>等待时间：</source>
        <translation>Time limit:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>向模型发送一个很短的请求</source>
        <translation>Send the model a very short request</translation>
    </message>
    <message>
        <source>正在查找…</source>
        <translation>Looking…</translation>
    </message>
    <message>
        <source>服务器的第一个对话模型</source>
        <translation>The server’s first chat model</translation>
    </message>
    <message>
        <source>%@（仅用于嵌入，不能润色）</source>
        <translation>%@ (embeddings only, cannot polish)</translation>
    </message>
    <message>
        <source>%@（服务器未列出）</source>
        <translation>%@ (not listed by the server)</translation>
    </message>
    <message>
        <source>加粗 (Ctrl+B)</source>
        <translation>Bold (Ctrl+B)</translation>
    </message>
    <message>
        <source>倾斜 (Ctrl+I)</source>
        <translation>Italic (Ctrl+I)</translation>
    </message>
    <message>
        <source>大标题 H2 (Ctrl+Shift+2)</source>
        <translation>Heading H2 (Ctrl+Shift+2)</translation>
    </message>
    <message>
        <source>小标题 H3 (Ctrl+Shift+3)</source>
        <translation>Subheading H3 (Ctrl+Shift+3)</translation>
    </message>
    <message>
        <source>引用 (Ctrl+Shift+&apos;)</source>
        <translation>Quote (Ctrl+Shift+&apos;)</translation>
    </message>
    <message>
        <source>⚠️ 系统密钥环不可用，配对码只保存在本次运行的内存中：</source>
        <translation>⚠️ The system keyring is not available; pairing codes are kept in memory for this run only: </translation>
    </message>
    <message>
        <source>⚠️ 待发队列保存失败：</source>
        <translation>⚠️ The pending queue could not be saved: </translation>
    </message>
    <message>
        <source>⚠️ 发送记录保存失败：</source>
        <translation>⚠️ The sent history could not be saved: </translation>
    </message>
    <message>
        <source>⚠️ 草稿保存失败：</source>
        <translation>⚠️ The draft could not be saved: </translation>
    </message>
    <message>
        <source>⚠️ 无法读取 %@（%@），也未能另存：%@</source>
        <translation>⚠️ Could not read %@ (%@), nor set it aside: %@</translation>
    </message>
    <message>
        <source>⚠️ 无法读取 %@（%@），已另存为 %@</source>
        <translation>⚠️ Could not read %@ (%@); it was set aside as %@</translation>
    </message>
    <message>
        <source>🔒 数据文件权限过宽，已改为仅本人可读写：%@</source>
        <translation>🔒 Data files were readable by others; they are now private to you: %@</translation>
    </message>
    <message>
        <source>偏好设置</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>偏好设置…</source>
        <translation>Preferences…</translation>
    </message>
    <message>
        <source>模型服务器</source>
        <translation>Model Server</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>可信手机上线时自动发送待发队列</source>
        <translation>Send the queue by itself when a trusted phone comes online</translation>
    </message>
    <message>
        <source>手动添加的地址</source>
        <translation>Addresses added by hand</translation>
    </message>
    <message>
        <source>没有手动添加的地址。找不到手机时，可在手机列表中按地址连接。</source>
        <translation>No addresses added by hand. When no phone is found, connect by address from the phone list.</translation>
    </message>
    <message>
        <source>移除地址</source>
        <translation>Remove Address</translation>
    </message>
    <message>
        <source>忘记所有可信手机…</source>
        <translation>Forget All Trusted Phones…</translation>
    </message>
    <message>
        <source>窗口与会话</source>
        <translation>Window and Session</translation>
    </message>
    <message>
        <source>跟随桌面</source>
        <translation>Follow the desktop</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>配色：</source>
        <translation>Colour scheme:</translation>
    </message>
    <message>
        <source>忘记所有可信手机？</source>
        <translation>Forget all trusted phones?</translation>
    </message>
    <message>
        <source>它们的配对码也会从密钥环中删除。要再向手机发送，需要重新输入手机上显示的配对码。</source>
        <translation>Their pairing codes are removed from the keyring too. To send to a phone again, enter the code it shows once more.</translation>
    </message>
    <message>
        <source>忘记</source>
        <translation>Forget</translation>
    </message>
    <message>
        <source>关于 Tolvane</source>
        <translation>About Tolvane</translation>
    </message>
    <message>
        <source>版本 %@</source>
        <translation>Version %@</translation>
    </message>
    <message>
        <source>在电脑上写下此刻的随笔，通过局域网送到手机上的「Tolvane」。</source>
        <translation>Write down the moment on your computer and send it over the local network to Tolvane on your phone.</translation>
    </message>
    <message>
        <source>数据文件夹：</source>
        <translation>Data folder:</translation>
    </message>
    <message>
        <source>设置文件：</source>
        <translation>Settings file:</translation>
    </message>
    <message>
        <source>© 2026 The Tolvane developers. 保留所有权利：未授予复制、修改或再分发本软件的许可。</source>
        <translation>© 2026 The Tolvane developers. All rights reserved. No licence to copy, modify or redistribute this software has been granted.</translation>
    </message>
    <message>
        <source>键盘快捷键</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Editing</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>倾斜</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>大标题</source>
        <translation>Heading</translation>
    </message>
    <message>
        <source>小标题</source>
        <translation>Subheading</translation>
    </message>
    <message>
        <source>引用</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>取消润色，或关闭弹出面板</source>
        <translation>Cancel polishing, or close a popover</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>显示的版本</source>
        <translation>Version shown</translation>
    </message>
    <message>
        <source>第 %@ 位数字（共 %@ 位）</source>
        <translation>Digit %@ of %@</translation>
    </message>
    <message>
        <source>已配对的 iPhone 暂未在线</source>
        <translation>Paired iPhone is offline</translation>
    </message>
    <message>
        <source>正在发送到「%@」…</source>
        <translation>Sending to “%@”…</translation>
    </message>
    <message>
        <source>配图需要配上文字才能发送，请先写点什么</source>
        <translation>A photo needs some text to be sent; write something first</translation>
    </message>
    <message>
        <source>输入配对码</source>
        <translation>Enter Pairing Code</translation>
    </message>
    <message>
        <source>先输入手机上显示的 4 位配对码，配对后再发送（⌘↩）</source>
        <translation>Enter the 4-digit code shown on the phone first; the moment is sent once paired (⌘↩)</translation>
    </message>
    <message>
        <source>配对后将自动同步待发队列。</source>
        <translation>Once paired, the queue is sent automatically.</translation>
    </message>
    <message>
        <source>配对后可点击上方按钮发送。</source>
        <translation>Once paired, send them with the button above.</translation>
    </message>
    <message>
        <source>图片（JPEG、PNG、HEIC、WebP、GIF 等）</source>
        <translation>Images (JPEG, PNG, HEIC, WebP, GIF …)</translation>
    </message>
    <message>
        <source>待发感悟未能送达</source>
        <translation>Queued moments not delivered</translation>
    </message>
    <message>
        <source>「%@」拒绝了配对码，请打开 Tolvane 重新输入</source>
        <translation>“%@” refused the pairing code. Open Tolvane to enter it again.</translation>
    </message>
    <message>
        <source>%@（未送达的感悟仍在待发队列中）</source>
        <translation>%@ (what was not delivered is still in the queue)</translation>
    </message>
    <message>
        <source>待发感悟已送达</source>
        <translation>Queued moments delivered</translation>
    </message>
    <message>
        <source>感悟未能送达</source>
        <translation>Moment not delivered</translation>
    </message>
    <message>
        <source>配对码已被拒绝</source>
        <translation>Pairing code refused</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Tolvane 正在后台运行</source>
        <translation>Tolvane is running in the background</translation>
    </message>
    <message>
        <source>此桌面没有系统托盘。点击此通知，或从应用菜单再次打开 Tolvane，即可显示编辑窗口。</source>
        <translation>This desktop has no system tray. Click this notification, or open Tolvane again from the applications menu, to show the composer.</translation>
    </message>
    <message>
        <source>此桌面没有系统托盘：登录后 Tolvane 会在后台运行，并发出一条通知说明如何打开；没有通知服务时则直接显示编辑窗口。</source>
        <translation>This desktop has no system tray: at login Tolvane runs in the background and posts a notification saying how to open it; without a notification service it shows the composer window instead.</translation>
    </message>
    <message numerus="yes">
        <source>已将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>Sent %d queued moment to “%@”</numerusform>
            <numerusform>Sent %d queued moments to “%@”</numerusform>
        </translation>
    </message>
    <message>
        <source>打开图片或纯文本文件：图片作为配图，文字插入光标处，不会发送。</source>
        <translation>Open pictures or plain text files: a picture is attached, text goes in at the cursor; nothing is sent.</translation>
    </message>
    <message>
        <source>打开文件时不能同时使用 --background 或 --quit</source>
        <translation>Files cannot be opened together with --background or --quit</translation>
    </message>
    <message>
        <source>文件路径不是有效的 UTF-8 编码</source>
        <translation>The file path is not valid UTF-8</translation>
    </message>
    <message>
        <source>一次最多打开 %@ 个文件</source>
        <translation>At most %@ files can be opened at once</translation>
    </message>
    <message>
        <source>文本文件超过 256 KB</source>
        <translation>Text file is larger than 256 KB</translation>
    </message>
    <message>
        <source>不是绝对路径</source>
        <translation>Not an absolute path</translation>
    </message>
    <message>
        <source>无法打开“%@”：只能打开图片或纯文本文件</source>
        <translation>Cannot open “%@”: only pictures and plain text files can be opened</translation>
    </message>
    <message>
        <source>正在润色或发送，请稍候再插入文字</source>
        <translation>Polishing or sending; insert the text once it is done</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>Displays help on commandline options.</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Displays help including Qt specific options.</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QPA plugin. See QGuiApplication documentation for available options for each plugin.</source>
        <translation>QPA plugin. See QGuiApplication documentation for available options for each plugin.</translation>
    </message>
    <message>
        <source>Path to the platform plugins.</source>
        <translation>Path to the platform plugins.</translation>
    </message>
    <message>
        <source>Platform theme.</source>
        <translation>Platform theme.</translation>
    </message>
    <message>
        <source>Additional plugins to load, can be specified multiple times.</source>
        <translation>Additional plugins to load, can be specified multiple times.</translation>
    </message>
    <message>
        <source>Window geometry for the main window, using the X11-syntax, like 100x100+50+50.</source>
        <translation>Window geometry for the main window, using the X11-syntax, like 100x100+50+50.</translation>
    </message>
    <message>
        <source>Default window icon.</source>
        <translation>Default window icon.</translation>
    </message>
    <message>
        <source>Title of the first window.</source>
        <translation>Title of the first window.</translation>
    </message>
    <message>
        <source>Sets the application&apos;s layout direction to Qt::RightToLeft (debugging helper).</source>
        <translation>Sets the application&apos;s layout direction to Qt::RightToLeft (debugging helper).</translation>
    </message>
    <message>
        <source>Restores the application from an earlier session.</source>
        <translation>Restores the application from an earlier session.</translation>
    </message>
</context>
</TS>
