<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>Tolvane·随笔</source>
        <translation>Tolvane·メモ</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>ウィンドウを閉じる</translation>
    </message>
    <message>
        <source>退出Tolvane·随笔</source>
        <translation>Tolvane·メモを終了</translation>
    </message>
    <message>
        <source>打开写作窗口</source>
        <translation>メモ作成ウィンドウを開く</translation>
    </message>
    <message>
        <source>请先输入生活感悟内容</source>
        <translation>先にメモの内容を入力してください</translation>
    </message>
    <message>
        <source>端侧润色失败：%@</source>
        <translation>ローカルでの推敲に失敗しました：%@</translation>
    </message>
    <message>
        <source>端侧模型返回为空，已保留原文</source>
        <translation>ローカルモデルの応答が空だったため、原文をそのまま残しました</translation>
    </message>
    <message>
        <source>未检测到本机语言模型服务，请先启动本地模型服务（如 llama-server 或 Ollama）</source>
        <translation>このコンピューターで言語モデルサービスが見つかりません。先にローカルのモデルサービス（llama-server や Ollama など）を起動してください</translation>
    </message>
    <message>
        <source>端侧语言模型正在准备或下载中，请稍后再试</source>
        <translation>ローカル言語モデルを準備中またはダウンロード中です。しばらくしてからもう一度お試しください</translation>
    </message>
    <message>
        <source>端侧语言模型暂不可用，已保留原文</source>
        <translation>ローカル言語モデルは現在利用できません。原文はそのまま残しました</translation>
    </message>
    <message numerus="yes">
        <source>本机语言模型在 %d 秒内没有回应</source>
        <translation>
            <numerusform>ローカル言語モデルから %d 秒以内に応答がありませんでした</numerusform>
        </translation>
    </message>
    <message>
        <source>本机语言模型的回答无法识别</source>
        <translation>ローカル言語モデルの応答を解釈できませんでした</translation>
    </message>
    <message>
        <source>配对码错误次数过多，请稍后重试</source>
        <translation>ペアリングコードの誤入力が多すぎます。しばらくしてからもう一度お試しください</translation>
    </message>
    <message>
        <source>请求内容无效</source>
        <translation>リクエストの内容が無効です</translation>
    </message>
    <message>
        <source>手机端写入失败，请重试</source>
        <translation>スマートフォン側で保存できませんでした。もう一度お試しください</translation>
    </message>
    <message>
        <source>连接手机失败：%@</source>
        <translation>スマートフォンに接続できませんでした：%@</translation>
    </message>
    <message>
        <source>配对码不正确，请核对手机上的 4 位配对码</source>
        <translation>ペアリングコードが正しくありません。スマートフォンに表示されている 4 桁のコードを確認してください</translation>
    </message>
    <message>
        <source>发送超时，请确认旁边的 iPhone 亮屏且「Tolvane」在前台</source>
        <translation>送信がタイムアウトしました。近くの iPhone の画面がオンになっていて、「Tolvane」が前面に表示されていることを確認してください</translation>
    </message>
    <message>
        <source>收到无法解析的手机端响应</source>
        <translation>スマートフォンから解析できない応答を受信しました</translation>
    </message>
    <message>
        <source>剪贴板图片.jpg</source>
        <translation>クリップボードの画像.jpg</translation>
    </message>
    <message>
        <source>无法识别所选图片格式</source>
        <translation>選択した画像の形式を認識できません</translation>
    </message>
    <message>
        <source>图片压缩编码失败</source>
        <translation>画像の圧縮に失敗しました</translation>
    </message>
    <message>
        <source>图片不完整或已损坏</source>
        <translation>画像が不完全か、破損しています</translation>
    </message>
    <message>
        <source>图片超过 1 亿像素</source>
        <translation>画像が 1 億画素を超えています</translation>
    </message>
    <message>
        <source>无法读取文件“%@”：%@</source>
        <translation>ファイル「%@」を読み込めません：%@</translation>
    </message>
    <message>
        <source>已清空当前草稿</source>
        <translation>現在の下書きを消去しました</translation>
    </message>
    <message>
        <source>请输入手机上显示的 4 位数字配对码</source>
        <translation>スマートフォンに表示されている 4 桁の数字のペアリングコードを入力してください</translation>
    </message>
    <message>
        <source>✅ 已配对并连接到「%@」</source>
        <translation>✅ 「%@」とペアリングして接続しました</translation>
    </message>
    <message>
        <source>已解除与「%@」的配对</source>
        <translation>「%@」とのペアリングを解除しました</translation>
    </message>
    <message>
        <source>已清除所有已配对设备</source>
        <translation>ペアリング済みのデバイスをすべて削除しました</translation>
    </message>
    <message>
        <source>正在重新扫描身旁的「Tolvane」…</source>
        <translation>近くの「Tolvane」を再スキャンしています…</translation>
    </message>
    <message>
        <source>已添加配图（%@）</source>
        <translation>画像を添付しました（%@）</translation>
    </message>
    <message>
        <source>已从剪贴板粘贴配图（%@）</source>
        <translation>クリップボードから画像を貼り付けました（%@）</translation>
    </message>
    <message>
        <source>正在发送，请稍候再添加配图</source>
        <translation>送信中です。画像は送信が終わってから添付してください</translation>
    </message>
    <message>
        <source>拖入图片.jpg</source>
        <translation>ドロップした画像.jpg</translation>
    </message>
    <message>
        <source>✨ 端侧 AI 润色完成</source>
        <translation>✨ ローカル AI による推敲が完了しました</translation>
    </message>
    <message>
        <source>请先写点什么再发送</source>
        <translation>送信する前に何か書いてください</translation>
    </message>
    <message>
        <source>内容已超出 %d 字上限，请精简后再发</source>
        <translation>内容が上限の %d 文字を超えています。短くしてから送信してください</translation>
    </message>
    <message>
        <source>请先点击顶部状态栏选择并配对你的 iPhone</source>
        <translation>上部のステータスバーをクリックして、お使いの iPhone を選択し、ペアリングしてください</translation>
    </message>
    <message>
        <source>请先输入手机上显示的 4 位配对码</source>
        <translation>先にスマートフォンに表示されている 4 桁のペアリングコードを入力してください</translation>
    </message>
    <message>
        <source>✅ 该感悟已在「%@」中存在</source>
        <translation>✅ このメモはすでに「%@」にあります</translation>
    </message>
    <message>
        <source>✅ 已同步到「%@」</source>
        <translation>✅ 「%@」に同期しました</translation>
    </message>
    <message>
        <source>⚠️ 发送失败：%@</source>
        <translation>⚠️ 送信に失敗しました：%@</translation>
    </message>
    <message numerus="yes">
        <source>📥 已暂存待发队列（共 %d 条），手机上线后自动发送</source>
        <translation>
            <numerusform>📥 送信待ちキューに保存しました（計 %d 件）。スマートフォンがオンラインになると自動で送信します</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>📥 手机暂未在线，已暂存待发队列（共 %d 条）</source>
        <translation>
            <numerusform>📥 スマートフォンがオフラインのため、送信待ちキューに保存しました（計 %d 件）</numerusform>
        </translation>
    </message>
    <message>
        <source>请先在身旁 iPhone 上打开「Tolvane」</source>
        <translation>先に近くの iPhone で「Tolvane」を開いてください</translation>
    </message>
    <message>
        <source>请先输入 4 位配对码</source>
        <translation>先に 4 桁のペアリングコードを入力してください</translation>
    </message>
    <message>
        <source>⚠️ 自动补发失败：配对码不正确，请点击钥匙图标核对</source>
        <translation>⚠️ 自動再送信に失敗しました：ペアリングコードが正しくありません。鍵アイコンをクリックして確認してください</translation>
    </message>
    <message>
        <source>⚠️ 自动补发中断：%@</source>
        <translation>⚠️ 自動再送信が中断されました：%@</translation>
    </message>
    <message numerus="yes">
        <source>⏸️ 所选手机已变更，剩余 %d 条待发感悟仍在队列中</source>
        <translation>
            <numerusform>⏸️ 選択中のスマートフォンが変わりました。送信待ちのメモ %d 件はキューに残っています</numerusform>
        </translation>
    </message>
    <message>
        <source>⚠️ 部分发送失败：%@</source>
        <translation>⚠️ 一部の送信に失敗しました：%@</translation>
    </message>
    <message>
        <source>⚠️ 发送中断：%@</source>
        <translation>⚠️ 送信が中断されました：%@</translation>
    </message>
    <message numerus="yes">
        <source>🚀 已自动将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>🚀 送信待ちのメモ %d 件を「%@」に自動で同期しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>✅ 已将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>✅ 送信待ちのメモ %d 件を「%@」に同期しました</numerusform>
        </translation>
    </message>
    <message>
        <source>已复制正文到剪贴板</source>
        <translation>本文をクリップボードにコピーしました</translation>
    </message>
    <message>
        <source>清空并新建随笔</source>
        <translation>消去して新しいメモを作成</translation>
    </message>
    <message>
        <source>选择配图…</source>
        <translation>画像を選択…</translation>
    </message>
    <message>
        <source>从剪贴板粘贴配图</source>
        <translation>クリップボードから画像を貼り付け</translation>
    </message>
    <message>
        <source>切换 原文 / AI 润色</source>
        <translation>原文 / AI 推敲を切り替え</translation>
    </message>
    <message>
        <source>重新润色</source>
        <translation>再推敲</translation>
    </message>
    <message>
        <source>发送到Tolvane</source>
        <translation>Tolvane に送信</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>随笔</source>
        <translation>メモ</translation>
    </message>
    <message>
        <source>剪贴板中未检测到图片</source>
        <translation>クリップボードに画像がありません</translation>
    </message>
    <message>
        <source>记录此刻的生活感悟…（支持拖入或 ⌘V 粘贴 1 张图片）</source>
        <translation>今の気持ちを書き留めましょう…（画像 1 枚をドラッグ＆ドロップまたは ⌘V で貼り付けできます）</translation>
    </message>
    <message>
        <source>已连接 · %@</source>
        <translation>接続済み · %@</translation>
    </message>
    <message>
        <source>发现 iPhone · 点击配对</source>
        <translation>iPhone が見つかりました · クリックしてペアリング</translation>
    </message>
    <message>
        <source>为防止误传，请手动选择你的 iPhone 并输入 4 位配对码</source>
        <translation>誤送信を防ぐため、お使いの iPhone を手動で選択し、4 桁のペアリングコードを入力してください</translation>
    </message>
    <message>
        <source>请打开iPhone上的「Tolvane」应用</source>
        <translation>iPhone で「Tolvane」アプリを開いてください</translation>
    </message>
    <message>
        <source>请保持旁边 iPhone 亮屏且「Tolvane」处于前台（点击重新扫描）</source>
        <translation>近くの iPhone の画面をオンにして、「Tolvane」を前面に表示したままにしてください（クリックで再スキャン）</translation>
    </message>
    <message>
        <source>解除当前配对</source>
        <translation>現在のペアリングを解除</translation>
    </message>
    <message>
        <source>重新扫描</source>
        <translation>再スキャン</translation>
    </message>
    <message>
        <source>松开以添加配图（最多 1 张）</source>
        <translation>ドロップして画像を添付（1 枚まで）</translation>
    </message>
    <message>
        <source>选择 1 张图片（也支持直接拖放或 ⌘V 粘贴）</source>
        <translation>画像を 1 枚選択（ドラッグ＆ドロップや ⌘V での貼り付けもできます）</translation>
    </message>
    <message>
        <source>基于原文重新润色</source>
        <translation>原文をもとに再推敲</translation>
    </message>
    <message>
        <source>名片精选</source>
        <translation>カードに掲載</translation>
    </message>
    <message>
        <source>开启后在个人名片下方展示此随笔</source>
        <translation>オンにすると、このメモをプロフィールカードの下に表示します</translation>
    </message>
    <message>
        <source>更换配图</source>
        <translation>画像を変更</translation>
    </message>
    <message>
        <source>配图</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>发送中…</source>
        <translation>送信中…</translation>
    </message>
    <message>
        <source>暂存待发队列</source>
        <translation>送信待ちに保存</translation>
    </message>
    <message>
        <source>立即局域网直推至身旁 iPhone（⌘↩）</source>
        <translation>LAN 経由で近くの iPhone にすぐ送信（⌘↩）</translation>
    </message>
    <message>
        <source>手机暂未在线，先存入待发队列（⌘↩）</source>
        <translation>スマートフォンがオフラインのため、送信待ちキューに保存（⌘↩）</translation>
    </message>
    <message>
        <source>配对码</source>
        <translation>ペアリングコード</translation>
    </message>
    <message>
        <source>查看待发队列</source>
        <translation>送信待ちキューを表示</translation>
    </message>
    <message>
        <source>查看最近已发送记录</source>
        <translation>最近の送信履歴を表示</translation>
    </message>
    <message>
        <source>清空当前草稿</source>
        <translation>現在の下書きを消去</translation>
    </message>
    <message>
        <source>已存 %@</source>
        <translation>保存済み %@</translation>
    </message>
    <message>
        <source>配对码已配置（点击修改）</source>
        <translation>ペアリングコード設定済み（クリックで変更）</translation>
    </message>
    <message>
        <source>设置 4 位配对码</source>
        <translation>4 桁のペアリングコードを設定</translation>
    </message>
    <message>
        <source>取消窗口置顶</source>
        <translation>最前面表示を解除</translation>
    </message>
    <message>
        <source>窗口置顶</source>
        <translation>常に最前面に表示</translation>
    </message>
    <message>
        <source>在 Wayland 下窗口的前后次序由桌面决定，无法保持置顶</source>
        <translation>Wayland ではウィンドウの前後の順序はデスクトップが決めるため、最前面に固定できません</translation>
    </message>
    <message>
        <source>清空未发送草稿</source>
        <translation>未送信の下書きを消去</translation>
    </message>
    <message>
        <source>当前无未发送草稿，随时记录此刻的生活感悟。</source>
        <translation>未送信の下書きはありません。いつでも今の気持ちを書き留められます。</translation>
    </message>
    <message>
        <source>草稿进行中：%d / %d 字</source>
        <translation>下書き作成中：%d / %d 文字</translation>
    </message>
    <message>
        <source> · 已附 1 张配图</source>
        <translation> · 画像 1 枚を添付済み</translation>
    </message>
    <message numerus="yes">
        <source>待发队列：%d 条（上线自动同步）</source>
        <translation>
            <numerusform>送信待ちキュー：%d 件（オンライン時に自動同期）</numerusform>
        </translation>
    </message>
    <message>
        <source>全部发送</source>
        <translation>すべて送信</translation>
    </message>
    <message>
        <source>手机上线时自动静默发送</source>
        <translation>スマートフォンがオンラインになったら自動でバックグラウンド送信</translation>
    </message>
    <message>
        <source>待发队列（%d）</source>
        <translation>送信待ち（%d）</translation>
    </message>
    <message>
        <source>当前未检测到在线手机，下次打开身旁「Tolvane」时将自动同步。</source>
        <translation>オンラインのスマートフォンが見つかりません。次に近くの端末で「Tolvane」を開いたときに自動で同期します。</translation>
    </message>
    <message>
        <source>当前未检测到在线手机，打开身旁「Tolvane」后可点击上方按钮发送。</source>
        <translation>オンラインのスマートフォンが見つかりません。近くの端末で「Tolvane」を開いてから、上のボタンをクリックして送信してください。</translation>
    </message>
    <message>
        <source>含配图</source>
        <translation>画像あり</translation>
    </message>
    <message>
        <source>点击查看大图</source>
        <translation>クリックして拡大表示</translation>
    </message>
    <message>
        <source>移除配图</source>
        <translation>画像を削除</translation>
    </message>
    <message>
        <source>已添加配图</source>
        <translation>画像添付済み</translation>
    </message>
    <message>
        <source>拍摄于 %@</source>
        <translation>撮影日時：%@</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>选择 1 张配图</source>
        <translation>画像を 1 枚選択</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>配图预览</source>
        <translation>画像のプレビュー</translation>
    </message>
    <message>
        <source>请在 iPhone「Tolvane -&gt; 随笔 -&gt; Mac 桌面投递」查看 4 位数字配对码。验证后将自动记住该设备。</source>
        <translation>iPhone の「Tolvane -&gt; メモ -&gt; Mac デスクトップへ送信」で 4 桁のペアリングコードを確認してください。認証後、このデバイスは自動的に記憶されます。</translation>
    </message>
    <message>
        <source>清除配对</source>
        <translation>ペアリングを削除</translation>
    </message>
    <message>
        <source>验证并配对</source>
        <translation>認証してペアリング</translation>
    </message>
    <message>
        <source>配对「%@」</source>
        <translation>「%@」とペアリング</translation>
    </message>
    <message>
        <source>局域网配对码</source>
        <translation>LAN ペアリングコード</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>原文</translation>
    </message>
    <message>
        <source>润色中</source>
        <translation>推敲中</translation>
    </message>
    <message>
        <source>AI 润色</source>
        <translation>AI 推敲</translation>
    </message>
    <message>
        <source>使用端侧大模型润色并切换对比（⌘⇧P）</source>
        <translation>ローカルの大規模言語モデルで推敲し、原文と切り替えて比較（⌘⇧P）</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>最近已发送（%d）</source>
        <translation>最近の送信（%d）</translation>
    </message>
    <message>
        <source>复制正文</source>
        <translation>本文をコピー</translation>
    </message>
    <message>
        <source>⚠️ 另有设备冒用你已配对 iPhone 的标识，请认准名称</source>
        <translation>⚠️ 別のデバイスがペアリング済みの iPhone の識別子を名乗っています。名前をよく確認してください</translation>
    </message>
    <message>
        <source>%@（未验证）</source>
        <translation>%@（未認証）</translation>
    </message>
    <message>
        <source>与手机之间的连接没有加密，请只在你信任的网络中发送随笔。</source>
        <translation>スマートフォンとの接続は暗号化されていません。メモは信頼できるネットワークでのみ送信してください。</translation>
    </message>
    <message>
        <source>端侧模型返回内容过长，已保留原文</source>
        <translation>ローカルモデルの応答が長すぎるため、原文をそのまま残しました</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>文件超过 200 MB</source>
        <translation>ファイルが 200 MB を超えています</translation>
    </message>
    <message>
        <source>读取超时</source>
        <translation>読み込みがタイムアウトしました</translation>
    </message>
    <message>
        <source>⚠️ 草稿超过 10 万字，未载入</source>
        <translation>⚠️ 下書きが 10 万文字を超えているため、読み込みませんでした</translation>
    </message>
    <message>
        <source>⚠️ 草稿超过 10 万字，未载入，已另存为 %@</source>
        <translation>⚠️ 下書きが 10 万文字を超えているため読み込まず、%@ として別に保存しました</translation>
    </message>
    <message>
        <source>⚠️ 有文件已损坏，已另存为 %@</source>
        <translation>⚠️ 破損したファイルがあったため、%@ として別に保存しました</translation>
    </message>
    <message numerus="yes">
        <source>⚠️ 发送记录中有 %d 条无法读取，原文件已另存为 %@</source>
        <translation>
            <numerusform>⚠️ 送信履歴のうち %d 件を読み込めませんでした。元のファイルは %@ として別に保存しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>⚠️ 待发队列中有 %d 条无法读取，原文件已另存为 %@</source>
        <translation>
            <numerusform>⚠️ 送信待ちキューのうち %d 件を読み込めませんでした。元のファイルは %@ として別に保存しました</numerusform>
        </translation>
    </message>
    <message>
        <source>照片路径须为绝对路径：%@</source>
        <translation>写真のパスは絶対パスで指定してください：%@</translation>
    </message>
    <message>
        <source>⚠️ 待发队列未能保存：%@</source>
        <translation>⚠️ 送信待ちキューを保存できませんでした：%@</translation>
    </message>
    <message>
        <source>已暂存待发队列</source>
        <translation>送信待ちキューに保存しました</translation>
    </message>
    <message>
        <source>⚠️ 已同步到「%@」，但发送记录未能保存</source>
        <translation>⚠️ 「%@」に同期しましたが、送信履歴を保存できませんでした</translation>
    </message>
    <message>
        <source>已送达「%@」</source>
        <translation>「%@」に届きました</translation>
    </message>
    <message>
        <source>⚠️ 未能存入待发队列：%@（内容仍在编辑器中）</source>
        <translation>⚠️ 送信待ちキューに保存できませんでした：%@（内容はエディターに残っています）</translation>
    </message>
    <message>
        <source>待发队列已满，请先发送或删除部分待发感悟</source>
        <translation>送信待ちキューがいっぱいです。先に送信するか、送信待ちの一部を削除してください</translation>
    </message>
    <message>
        <source>⚠️ 待发队列已满，请先发送或删除部分待发感悟（内容仍在编辑器中）</source>
        <translation>⚠️ 送信待ちキューがいっぱいです。先に送信するか、送信待ちの一部を削除してください（内容はエディターに残っています）</translation>
    </message>
    <message>
        <source>⚠️ 发送记录未能保存：%@</source>
        <translation>⚠️ 送信履歴を保存できませんでした：%@</translation>
    </message>
    <message>
        <source>⚠️ 未能保存：%@</source>
        <translation>⚠️ 保存できませんでした：%@</translation>
    </message>
    <message>
        <source>Tolvane·随笔：写下此刻，发送到身旁的手机。
  tolvane send [--photo 文件] [--card] [文字]</source>
        <translation>Tolvane·メモ：今の気持ちを書いて、近くのスマートフォンに送信します。
  tolvane send [--photo ファイル] [--card] [テキスト]</translation>
    </message>
    <message>
        <source>在托盘中启动，不打开窗口；已在运行时什么也不做。</source>
        <translation>ウィンドウを開かずにシステムトレイで起動します。すでに実行中の場合は何もしません。</translation>
    </message>
    <message>
        <source>让正在运行的 Tolvane 保存并退出。</source>
        <translation>実行中の Tolvane に保存して終了させます。</translation>
    </message>
    <message>
        <source>send：附上这张照片。</source>
        <translation>send：この写真を添付します。</translation>
    </message>
    <message>
        <source>send：在手机的名片下展示。</source>
        <translation>send：スマートフォンのプロフィールカードの下に表示します。</translation>
    </message>
    <message>
        <source>发送一条随笔；文字缺省或为 - 时从标准输入读取。</source>
        <translation>メモを 1 件送信します。テキストを省略するか - を指定すると、標準入力から読み込みます。</translation>
    </message>
    <message>
        <source>未知的命令：%@</source>
        <translation>不明なコマンドです：%@</translation>
    </message>
    <message>
        <source>send 只接受一段文字（含空格时请加引号）</source>
        <translation>send に指定できるテキストは 1 つだけです（空白を含む場合は引用符で囲んでください）</translation>
    </message>
    <message>
        <source>send、--background 与 --quit 只能选一个</source>
        <translation>send、--background、--quit はいずれか 1 つしか指定できません</translation>
    </message>
    <message>
        <source>--photo 与 --card 只用于 send</source>
        <translation>--photo と --card は send でのみ使用できます</translation>
    </message>
    <message>
        <source>文字不是有效的 UTF-8 编码</source>
        <translation>テキストが有効な UTF-8 ではありません</translation>
    </message>
    <message>
        <source>文字含有无法发送的字符（空字符或不成对的代理项）</source>
        <translation>テキストに送信できない文字（NUL 文字または対になっていないサロゲート）が含まれています</translation>
    </message>
    <message>
        <source>--photo 需要一个文件</source>
        <translation>--photo にはファイルを指定してください</translation>
    </message>
    <message>
        <source>照片路径不是有效的 UTF-8 编码</source>
        <translation>写真のパスが有効な UTF-8 ではありません</translation>
    </message>
    <message>
        <source>正在运行的 Tolvane 没有响应，请稍后再试</source>
        <translation>実行中の Tolvane が応答しません。しばらくしてからもう一度お試しください</translation>
    </message>
    <message>
        <source>无法读取标准输入</source>
        <translation>標準入力を読み込めません</translation>
    </message>
    <message>
        <source>Tolvane 在完成之前退出了</source>
        <translation>Tolvane が処理を完了する前に終了しました</translation>
    </message>
    <message>
        <source>无法启动 Tolvane</source>
        <translation>Tolvane を起動できません</translation>
    </message>
    <message>
        <source>无法使用数据文件夹 %@：%@</source>
        <translation>データフォルダー %@ を使用できません：%@</translation>
    </message>
    <message>
        <source>没有图形会话，无法启动 Tolvane：DISPLAY 与 WAYLAND_DISPLAY 均未设置</source>
        <translation>グラフィカルセッションがないため Tolvane を起動できません：DISPLAY も WAYLAND_DISPLAY も設定されていません</translation>
    </message>
    <message>
        <source>用 tolvane --help 查看用法。</source>
        <translation>使い方は tolvane --help で確認できます。</translation>
    </message>
    <message>
        <source>⚠️ 未能设为登录时启动：%@</source>
        <translation>⚠️ ログイン時の起動を設定できませんでした：%@</translation>
    </message>
    <message>
        <source>打开编写窗口</source>
        <translation>作成ウインドウを開く</translation>
    </message>
    <message>
        <source>全局快捷键</source>
        <translation>グローバルショートカット</translation>
    </message>
    <message>
        <source>此桌面上请在其设置中把命令 tolvane 绑定到快捷键</source>
        <translation>このデスクトップでは、デスクトップの設定でコマンド tolvane をショートカットに割り当ててください</translation>
    </message>
    <message>
        <source>⚠️ %@ 不能用作全局快捷键：需要包含 Ctrl、Alt 或 Super</source>
        <translation>⚠️ %@ はグローバルショートカットにできません：Ctrl、Alt または Super が必要です</translation>
    </message>
    <message>
        <source>⚠️ 全局快捷键 %@ 已被其他程序占用</source>
        <translation>⚠️ グローバルショートカット %@ は他のプログラムが使用中です</translation>
    </message>
    <message>
        <source>⚠️ 此桌面无法设置全局快捷键 %@</source>
        <translation>⚠️ このデスクトップではグローバルショートカット %@ を設定できません</translation>
    </message>
    <message>
        <source>⚠️ 桌面未能设置全局快捷键 %@</source>
        <translation>⚠️ デスクトップがグローバルショートカット %@ を設定できませんでした</translation>
    </message>
    <message>
        <source>⚠️ 未能取消登录时启动：%@</source>
        <translation>⚠️ ログイン時の起動を解除できませんでした：%@</translation>
    </message>
    <message>
        <source>登录时启动</source>
        <translation>ログイン時に起動</translation>
    </message>
    <message>
        <source>手机未回复就关闭了连接</source>
        <translation>スマートフォンが応答せずに接続を閉じました</translation>
    </message>
    <message>
        <source>请输入手机的地址</source>
        <translation>スマートフォンのアドレスを入力してください</translation>
    </message>
    <message>
        <source>端口须是 1 到 65535 之间的数字</source>
        <translation>ポートは 1 から 65535 までの数字で指定してください</translation>
    </message>
    <message>
        <source>这不是有效的 IP 地址或主机名</source>
        <translation>有効な IP アドレスまたはホスト名ではありません</translation>
    </message>
    <message>
        <source>找不到名为「%@」的主机</source>
        <translation>「%@」という名前のホストが見つかりません</translation>
    </message>
    <message>
        <source>%@ 没有像手机那样应答，请核对地址和端口，并让「Tolvane」保持在前台</source>
        <translation>%@ はスマートフォンとして応答しませんでした。アドレスとポートを確認し、「Tolvane」を前面に表示したままにしてください</translation>
    </message>
    <message>
        <source>%@ 上的服务不是「Tolvane」手机，请核对地址和端口</source>
        <translation>%@ のサービスは「Tolvane」のスマートフォンではありません。アドレスとポートを確認してください</translation>
    </message>
    <message>
        <source>该服务不是「Tolvane」手机，配对码没有发给它</source>
        <translation>このサービスは「Tolvane」のスマートフォンではありません。ペアリングコードは送信していません</translation>
    </message>
    <message>
        <source>正在查找身旁的 iPhone…</source>
        <translation>近くの iPhone を探しています…</translation>
    </message>
    <message>
        <source>未安装 avahi-daemon</source>
        <translation>avahi-daemon がインストールされていません</translation>
    </message>
    <message>
        <source>查找手机要用 DNS-SD 服务 avahi-daemon，但本机没有安装。请在终端里运行：%@</source>
        <translation>スマートフォンを探すには DNS-SD サービス avahi-daemon が必要ですが、このコンピュータにはインストールされていません。ターミナルで次を実行してください：%@</translation>
    </message>
    <message>
        <source>avahi-daemon 未运行</source>
        <translation>avahi-daemon が動作していません</translation>
    </message>
    <message>
        <source>avahi-daemon 已安装但没有运行，所以找不到手机。请在终端里运行：%@</source>
        <translation>avahi-daemon はインストールされていますが動作していないため、スマートフォンを見つけられません。ターミナルで次を実行してください：%@</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了请求</source>
        <translation>avahi-daemon が要求を拒否しました</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了本应用的查找请求。请检查它的设置，然后重新扫描。</source>
        <translation>avahi-daemon がこのアプリの検索要求を拒否しました。設定を確認してから再スキャンしてください。</translation>
    </message>
    <message>
        <source>avahi-daemon 拒绝了本应用的查找请求（%@）。请检查它的设置，然后重新扫描。</source>
        <translation>avahi-daemon がこのアプリの検索要求を拒否しました（%@）。設定を確認してから再スキャンしてください。</translation>
    </message>
    <message>
        <source>未连接网络</source>
        <translation>ネットワークに接続されていません</translation>
    </message>
    <message>
        <source>本机没有带地址的网络接口。请连上手机所在的 Wi-Fi 或有线网络。</source>
        <translation>このコンピュータにはアドレスを持つネットワークインターフェイスがありません。スマートフォンと同じ Wi-Fi または有線ネットワークに接続してください。</translation>
    </message>
    <message>
        <source>已查找 %d 秒，仍未发现手机。可能是：手机上的「Tolvane」不在前台；防火墙拦截了 mDNS（UDP 5353 端口）；VPN 或隔离设备的 Wi-Fi（如访客网络）挡住了发现。可以重新扫描，或按地址连接。</source>
        <translation>%d 秒間探しましたが、スマートフォンが見つかりません。考えられる原因：スマートフォンの「Tolvane」が前面にない、ファイアウォールが mDNS（UDP 5353 番ポート）を遮断している、VPN や端末どうしを隔離する Wi-Fi（ゲストネットワークなど）が検出を妨げている。再スキャンするか、アドレスで接続してください。</translation>
    </message>
    <message>
        <source>已移除「%@」</source>
        <translation>「%@」を削除しました</translation>
    </message>
    <message>
        <source>按地址连接手机</source>
        <translation>アドレスでスマートフォンに接続</translation>
    </message>
    <message>
        <source>填写手机的 IP 地址或主机名，可加端口（不填时为 %d）。</source>
        <translation>スマートフォンの IP アドレスまたはホスト名を入力してください。ポートも指定できます（省略時は %d）。</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>%@（手动添加）</source>
        <translation>%@（手動で追加）</translation>
    </message>
    <message>
        <source>按地址连接…</source>
        <translation>アドレスで接続…</translation>
    </message>
    <message>
        <source>移除手动添加的地址</source>
        <translation>手動で追加したアドレスを削除</translation>
    </message>
    <message>
        <source>%@（无应答）</source>
        <translation>%@（応答なし）</translation>
    </message>
    <message>
        <source>没有可用的系统密钥环（Secret Service），配对码只保存到应用退出为止。</source>
        <translation>システムのキーリング（Secret Service）が使えないため、ペアリングコードはアプリを終了するまでしか保存されません。</translation>
    </message>
    <message>
        <source>无法载入程序的组件：%@</source>
        <translation>プログラムの一部を読み込めませんでした：%@</translation>
    </message>
    <message>
        <source>在 %@ 没有模型服务回应，请先启动本地模型服务（如 llama-server 或 Ollama）</source>
        <translation>%@ でモデルサーバーが応答しませんでした。先にローカルのモデルサーバー（llama-server や Ollama など）を起動してください</translation>
    </message>
    <message>
        <source>模型服务 %@ 上没有名为“%@”的模型，它列出的模型有：%@</source>
        <translation>%@ のモデルサーバーには「%@」というモデルがありません。一覧にあるモデル：%@</translation>
    </message>
    <message>
        <source>模型服务 %@ 只列出了嵌入模型（%@），没有可用来润色的对话模型</source>
        <translation>%@ のモデルサーバーには埋め込みモデル（%@）しかなく、推敲に使えるチャットモデルがありません</translation>
    </message>
    <message>
        <source>模型服务 %@ 返回了错误：%@</source>
        <translation>%@ のモデルサーバーがエラーを返しました：%@</translation>
    </message>
    <message>
        <source>模型服务地址“%@”不是 http(s) 网址</source>
        <translation>モデルサーバーのアドレス「%@」は http(s) の URL ではありません</translation>
    </message>
    <message>
        <source>风格来自你的手机：%@；润色程度：%@</source>
        <translation>スタイルはスマートフォンの設定：%@、推敲レベル：%@</translation>
    </message>
    <message>
        <source>模型服务</source>
        <translation>モデルサーバー</translation>
    </message>
    <message>
        <source>没有回应</source>
        <translation>応答なし</translation>
    </message>
    <message>
        <source>%@ 已回应</source>
        <translation>%@ が応答しました</translation>
    </message>
    <message>
        <source>已回应，模型仍在加载</source>
        <translation>応答しました。モデルはまだ読み込み中です</translation>
    </message>
    <message>
        <source>已回应，但回答无法识别</source>
        <translation>応答しましたが、内容を読み取れませんでした</translation>
    </message>
    <message>
        <source>已回应，但出错：%@</source>
        <translation>応答しましたが、エラーです：%@</translation>
    </message>
    <message>
        <source>请输入以 http:// 或 https:// 开头的网址，例如 http://127.0.0.1:8080/v1</source>
        <translation>http:// または https:// で始まる URL を入力してください（例：http://127.0.0.1:8080/v1）</translation>
    </message>
    <message>
        <source>未尝试（前面的地址已回应）</source>
        <translation>未試行（前のアドレスが応答しました）</translation>
    </message>
    <message>
        <source>%@ 位于 %@，润色使用模型 %@</source>
        <translation>%@（%@）、推敲に使うモデル：%@</translation>
    </message>
    <message>
        <source>没有模型服务回应</source>
        <translation>応答したモデルサーバーはありません</translation>
    </message>
    <message>
        <source>正在测试…</source>
        <translation>テスト中…</translation>
    </message>
    <message>
        <source>模型已作答，用时 %@ 秒</source>
        <translation>モデルが %@ 秒で応答しました</translation>
    </message>
    <message>
        <source>打开偏好设置…</source>
        <translation>環境設定を開く…</translation>
    </message>
    <message>
        <source>自动查找本机的模型服务</source>
        <translation>このコンピュータのモデルサーバーを自動で探す</translation>
    </message>
    <message>
        <source>使用这个地址：</source>
        <translation>このアドレスを使う：</translation>
    </message>
    <message>
        <source>服务地址：</source>
        <translation>アドレス：</translation>
    </message>
    <message>
        <source>依次尝试：</source>
        <translation>試行順：</translation>
    </message>
    <message>
        <source>重新查找</source>
        <translation>再検索</translation>
    </message>
    <message>
        <source>结果：</source>
        <translation>結果：</translation>
    </message>
    <message>
        <source>模型：</source>
        <translation>モデル：</translation>
    </message>
    <message>
        <source>秒内没有回答就放弃，保留原文</source>
        <translation>秒以内に応答がなければ中止して原文を残す</translation>
    </message>
    <message>
        <source>等待时间：</source>
        <translation>待ち時間：</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>テスト</translation>
    </message>
    <message>
        <source>向模型发送一个很短的请求</source>
        <translation>モデルにごく短いリクエストを送ります</translation>
    </message>
    <message>
        <source>正在查找…</source>
        <translation>検索中…</translation>
    </message>
    <message>
        <source>服务器的第一个对话模型</source>
        <translation>サーバーの最初のチャットモデル</translation>
    </message>
    <message>
        <source>%@（仅用于嵌入，不能润色）</source>
        <translation>%@（埋め込み専用、推敲には使えません）</translation>
    </message>
    <message>
        <source>%@（服务器未列出）</source>
        <translation>%@（サーバーの一覧にありません）</translation>
    </message>
    <message>
        <source>加粗 (Ctrl+B)</source>
        <translation>太字 (Ctrl+B)</translation>
    </message>
    <message>
        <source>倾斜 (Ctrl+I)</source>
        <translation>斜体 (Ctrl+I)</translation>
    </message>
    <message>
        <source>大标题 H2 (Ctrl+Shift+2)</source>
        <translation>大見出し H2 (Ctrl+Shift+2)</translation>
    </message>
    <message>
        <source>小标题 H3 (Ctrl+Shift+3)</source>
        <translation>小見出し H3 (Ctrl+Shift+3)</translation>
    </message>
    <message>
        <source>引用 (Ctrl+Shift+&apos;)</source>
        <translation>引用 (Ctrl+Shift+&apos;)</translation>
    </message>
    <message>
        <source>⚠️ 系统密钥环不可用，配对码只保存在本次运行的内存中：</source>
        <translation>⚠️ システムのキーリングが使えないため、ペアリングコードはこの実行中のメモリにのみ保存されます：</translation>
    </message>
    <message>
        <source>⚠️ 待发队列保存失败：</source>
        <translation>⚠️ 送信待ちキューを保存できませんでした：</translation>
    </message>
    <message>
        <source>⚠️ 发送记录保存失败：</source>
        <translation>⚠️ 送信履歴を保存できませんでした：</translation>
    </message>
    <message>
        <source>⚠️ 草稿保存失败：</source>
        <translation>⚠️ 下書きを保存できませんでした：</translation>
    </message>
    <message>
        <source>⚠️ 无法读取 %@（%@），也未能另存：%@</source>
        <translation>⚠️ %@ を読み込めず（%@）、退避もできませんでした：%@</translation>
    </message>
    <message>
        <source>⚠️ 无法读取 %@（%@），已另存为 %@</source>
        <translation>⚠️ %@ を読み込めませんでした（%@）。%@ として退避しました</translation>
    </message>
    <message>
        <source>🔒 数据文件权限过宽，已改为仅本人可读写：%@</source>
        <translation>🔒 データファイルの権限が広すぎたため、本人のみ読み書きできるように変更しました：%@</translation>
    </message>
    <message>
        <source>偏好设置</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>偏好设置…</source>
        <translation>環境設定…</translation>
    </message>
    <message>
        <source>模型服务器</source>
        <translation>モデルサーバー</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>スマートフォン</translation>
    </message>
    <message>
        <source>可信手机上线时自动发送待发队列</source>
        <translation>信頼済みのスマートフォンがオンラインになったら送信待ちを自動で送る</translation>
    </message>
    <message>
        <source>手动添加的地址</source>
        <translation>手動で追加したアドレス</translation>
    </message>
    <message>
        <source>没有手动添加的地址。找不到手机时，可在手机列表中按地址连接。</source>
        <translation>手動で追加したアドレスはありません。スマートフォンが見つからないときは、スマートフォンの一覧からアドレスで接続できます。</translation>
    </message>
    <message>
        <source>移除地址</source>
        <translation>アドレスを削除</translation>
    </message>
    <message>
        <source>忘记所有可信手机…</source>
        <translation>信頼済みのスマートフォンをすべて削除…</translation>
    </message>
    <message>
        <source>窗口与会话</source>
        <translation>ウインドウとセッション</translation>
    </message>
    <message>
        <source>跟随桌面</source>
        <translation>デスクトップに合わせる</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>ダーク</translation>
    </message>
    <message>
        <source>配色：</source>
        <translation>配色：</translation>
    </message>
    <message>
        <source>忘记所有可信手机？</source>
        <translation>信頼済みのスマートフォンをすべて削除しますか？</translation>
    </message>
    <message>
        <source>它们的配对码也会从密钥环中删除。要再向手机发送，需要重新输入手机上显示的配对码。</source>
        <translation>ペアリングコードもキーリングから削除されます。再び送信するには、スマートフォンに表示されるコードをもう一度入力する必要があります。</translation>
    </message>
    <message>
        <source>忘记</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>关于 Tolvane</source>
        <translation>Tolvane について</translation>
    </message>
    <message>
        <source>版本 %@</source>
        <translation>バージョン %@</translation>
    </message>
    <message>
        <source>在电脑上写下此刻的随笔，通过局域网送到手机上的「Tolvane」。</source>
        <translation>コンピュータでいまのメモを書き、ローカルネットワーク経由でスマートフォンの「Tolvane」へ送ります。</translation>
    </message>
    <message>
        <source>数据文件夹：</source>
        <translation>データフォルダ：</translation>
    </message>
    <message>
        <source>设置文件：</source>
        <translation>設定ファイル：</translation>
    </message>
    <message>
        <source>© 2026 The Tolvane developers. 保留所有权利：未授予复制、修改或再分发本软件的许可。</source>
        <translation>© 2026 The Tolvane developers. All rights reserved. 本ソフトウェアの複製、改変、再配布の許諾は与えられていません。</translation>
    </message>
    <message>
        <source>键盘快捷键</source>
        <translation>キーボードショートカット</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>ショートカット</translation>
    </message>
    <message>
        <source>，</source>
        <translation>、</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>太字</translation>
    </message>
    <message>
        <source>倾斜</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>大标题</source>
        <translation>大見出し</translation>
    </message>
    <message>
        <source>小标题</source>
        <translation>小見出し</translation>
    </message>
    <message>
        <source>引用</source>
        <translation>引用</translation>
    </message>
    <message>
        <source>取消润色，或关闭弹出面板</source>
        <translation>推敲をキャンセル、またはポップオーバーを閉じる</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>显示的版本</source>
        <translation>表示するバージョン</translation>
    </message>
    <message>
        <source>第 %@ 位数字（共 %@ 位）</source>
        <translation>%@ 桁目（全 %@ 桁）</translation>
    </message>
    <message>
        <source>已配对的 iPhone 暂未在线</source>
        <translation>ペアリング済みの iPhone はオフラインです</translation>
    </message>
    <message>
        <source>正在发送到「%@」…</source>
        <translation>「%@」に送信中…</translation>
    </message>
    <message>
        <source>配图需要配上文字才能发送，请先写点什么</source>
        <translation>写真だけでは送信できません。先に文章を書いてください</translation>
    </message>
    <message>
        <source>输入配对码</source>
        <translation>ペアリングコードを入力</translation>
    </message>
    <message>
        <source>先输入手机上显示的 4 位配对码，配对后再发送（⌘↩）</source>
        <translation>まず電話に表示された 4 桁のペアリングコードを入力してください。ペアリング後に送信します（⌘↩）</translation>
    </message>
    <message>
        <source>配对后将自动同步待发队列。</source>
        <translation>ペアリング後、送信待ちは自動で送信されます。</translation>
    </message>
    <message>
        <source>配对后可点击上方按钮发送。</source>
        <translation>ペアリング後、上のボタンで送信できます。</translation>
    </message>
    <message>
        <source>图片（JPEG、PNG、HEIC、WebP、GIF 等）</source>
        <translation>画像（JPEG、PNG、HEIC、WebP、GIF など）</translation>
    </message>
    <message>
        <source>待发感悟未能送达</source>
        <translation>送信待ちのメモを送信できませんでした</translation>
    </message>
    <message>
        <source>「%@」拒绝了配对码，请打开 Tolvane 重新输入</source>
        <translation>「%@」がペアリングコードを拒否しました。Tolvane を開いて入力し直してください</translation>
    </message>
    <message>
        <source>%@（未送达的感悟仍在待发队列中）</source>
        <translation>%@（未送信のメモは送信待ちのままです）</translation>
    </message>
    <message>
        <source>待发感悟已送达</source>
        <translation>送信待ちのメモを送信しました</translation>
    </message>
    <message>
        <source>感悟未能送达</source>
        <translation>メモを送信できませんでした</translation>
    </message>
    <message>
        <source>配对码已被拒绝</source>
        <translation>ペアリングコードが拒否されました</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Tolvane 正在后台运行</source>
        <translation>Tolvane はバックグラウンドで実行中です</translation>
    </message>
    <message>
        <source>此桌面没有系统托盘。点击此通知，或从应用菜单再次打开 Tolvane，即可显示编辑窗口。</source>
        <translation>このデスクトップにはシステムトレイがありません。この通知をクリックするか、アプリケーションメニューから Tolvane をもう一度開くと、編集ウィンドウが表示されます。</translation>
    </message>
    <message>
        <source>此桌面没有系统托盘：登录后 Tolvane 会在后台运行，并发出一条通知说明如何打开；没有通知服务时则直接显示编辑窗口。</source>
        <translation>このデスクトップにはシステムトレイがありません。ログイン時、Tolvane はバックグラウンドで起動し、開き方を通知でお知らせします。通知サービスがない場合は編集ウィンドウを表示します。</translation>
    </message>
    <message numerus="yes">
        <source>已将 %d 条待发感悟同步到「%@」</source>
        <translation>
            <numerusform>送信待ちのメモ %d 件を「%@」に同期しました</numerusform>
        </translation>
    </message>
    <message>
        <source>打开图片或纯文本文件：图片作为配图，文字插入光标处，不会发送。</source>
        <translation>画像またはプレーンテキストのファイルを開きます。画像は添付され、文字はカーソル位置に挿入されます。送信はしません。</translation>
    </message>
    <message>
        <source>打开文件时不能同时使用 --background 或 --quit</source>
        <translation>ファイルを開くときは --background や --quit と一緒に使えません</translation>
    </message>
    <message>
        <source>文件路径不是有效的 UTF-8 编码</source>
        <translation>ファイルのパスが有効な UTF-8 ではありません</translation>
    </message>
    <message>
        <source>一次最多打开 %@ 个文件</source>
        <translation>一度に開けるファイルは %@ 個までです</translation>
    </message>
    <message>
        <source>文本文件超过 256 KB</source>
        <translation>テキストファイルが 256 KB を超えています</translation>
    </message>
    <message>
        <source>不是绝对路径</source>
        <translation>絶対パスではありません</translation>
    </message>
    <message>
        <source>无法打开“%@”：只能打开图片或纯文本文件</source>
        <translation>「%@」を開けません：開けるのは画像とプレーンテキストのファイルだけです</translation>
    </message>
    <message>
        <source>正在润色或发送，请稍候再插入文字</source>
        <translation>推敲中または送信中です。終わってから文字を挿入してください</translation>
    </message>
</context>
<context>
    <name>QCommandLineParser</name>
    <message>
        <source>Displays help on commandline options.</source>
        <translation>コマンドラインオプションのヘルプを表示する。</translation>
    </message>
    <message>
        <source>Displays help including Qt specific options.</source>
        <translation>Qt 固有のオプションを含むヘルプを表示する。</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QPA plugin. See QGuiApplication documentation for available options for each plugin.</source>
        <translation>QPA プラグイン。各プラグインで使えるオプションは QGuiApplication のドキュメントを参照してください。</translation>
    </message>
    <message>
        <source>Path to the platform plugins.</source>
        <translation>プラットフォームプラグインのパス。</translation>
    </message>
    <message>
        <source>Platform theme.</source>
        <translation>プラットフォームテーマ。</translation>
    </message>
    <message>
        <source>Additional plugins to load, can be specified multiple times.</source>
        <translation>追加で読み込むプラグイン。複数回指定できます。</translation>
    </message>
    <message>
        <source>Window geometry for the main window, using the X11-syntax, like 100x100+50+50.</source>
        <translation>メインウィンドウのジオメトリ。100x100+50+50 のような X11 の書式で指定します。</translation>
    </message>
    <message>
        <source>Default window icon.</source>
        <translation>既定のウィンドウアイコン。</translation>
    </message>
    <message>
        <source>Title of the first window.</source>
        <translation>最初のウィンドウのタイトル。</translation>
    </message>
    <message>
        <source>Sets the application&apos;s layout direction to Qt::RightToLeft (debugging helper).</source>
        <translation>アプリケーションのレイアウト方向を Qt::RightToLeft にする（デバッグ用）。</translation>
    </message>
    <message>
        <source>Restores the application from an earlier session.</source>
        <translation>以前のセッションからアプリケーションを復元する。</translation>
    </message>
</context>
</TS>
